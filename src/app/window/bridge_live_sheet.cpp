// The live sheet's part, made with its doors; the main window's old members forward to it
// and name its controls.
#include "app/window/form1.h"

#include "display/refresh_rules.h"
#include "display/window/form1_live_sheet.h"
#include "display/window/set_if_different.h"
#include "record/handler_guard.h"

namespace talvenor {

// The part takes references to the sheet, the pick lists, the settings and the database menus'
// data control, so those must already be made. Its doors reach lifecycle_ and undo_ only when
// called, so lifecycle_, which is made after this, only has to exist by the first call.
void Form1::makeLiveSheet()
{
    talvenor::LiveSheet::Doors doors{
        .chengxukaishi = [this] { lifecycle_->chengxukaishi(); },
        .refreshCommands = [this](const SheetValue& sheet) { refreshCommands(sheet); },
        .recordUndo = [this](const SheetValue& sheet) { undo_->record(sheet); },
        .dropUndo = [this] { undo_->drop(); },
        .startFreshUndo = [this] { undo_->startFresh(); },
    };
    liveSheet_ = std::make_unique<talvenor::LiveSheet>(this, layout_.waikuang, state_, binder(), *sheet_, *pickLists_,
                                                       *settings_, *databaseMenus_->Data1(), std::move(doors));
}

void Form1::aliasLiveSheet()
{
    Timer1 = liveSheet_->Timer1();
    Timer4 = liveSheet_->Timer4();
    Label7 = liveSheet_->Label7();
}

void Form1::Timer1_Timer() { liveSheet_->Timer1_Timer(); }
// Reads only the shared state's editing flag, the same flag closeEvent checks before it refuses a
// close.
bool sheetInEditState(const Form1& form) { return form.state().editing; }

}  // namespace talvenor
