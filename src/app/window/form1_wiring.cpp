// The main window's parts made with their doors: what each part may ask of the rest of the
// window, and nothing more, is set here.
#include "app/window/form1.h"

#include "app/command_rules.h"
#include "display/refresh_rules.h"
#include "platform/window/ui_data_control.h"
#include "record/window/sheet_binder.h"

namespace talvenor {

namespace {

// The menu bar's captions: each caption's rectangle by `place`, joined.
template <class Place>
QRect menuBarRect(const SheetMouse& mouse, Place place)
{
    // Starts as a null rectangle, and joining a null rectangle with another gives that other one,
    // so the result is exactly the union of the captions; null captions are skipped, and with no
    // captions the result stays null.
    QRect bar;
    for (const VbLabel* caption : mouse.Lab_caidan())
        if (caption)
            bar |= place(caption);
    return bar;
}

}  // namespace

// Each door reads the member it names only when it is called, so a door may reach a part that is
// made after this one; only parts passed by reference here must already exist.
void Form1::makeSheet()
{
    Sheet::Doors doors;
    // `k` is the new edit state. The menus are refreshed first, and then each part that shows the
    // edit state is given it; the query menus' name entry is hidden on every change.
    doors.editStateChanged = [this](bool k) {
        menus_->refresh();
        databaseMenus_->showEditState(k);
        queryMenus_->hideNameEntry();
        labPanel_->showEditState(k);
        undo_->showEditState(k);
        calculation_->showEditState(k);
    };
    doors.panelsChanged = [this] { panelsChanged(); };
    doors.hidePickLists = [this] { pickLists_->hideAll(); };
    // Uses each caption's geometry(), which is in its parent's coordinates, unlike the report door
    // below, which works in screen coordinates.
    doors.menuBar = [this] { return menuBarRect(*sheetMouse_, [](const VbLabel* c) { return c->geometry(); }); };
    sheet_ = std::make_unique<Sheet>(layout_.waikuang, state_, busyDoors(), std::move(doors));
}

// Dereferences `sheet_`, so the sheet must be made first. The strip, lab panel and settings named
// by the doors are reached only when a door runs.
void Form1::makePickLists()
{
    PickLists::Doors doors;
    doors.stripPlace = [this] { return calculation_->place(); };
    doors.labPanelPlace = [this] { return labPanel_->place(); };
    doors.setStripTotal = [this](const QString& total) { calculation_->setTotal(total); };
    doors.quickNamesAfresh = [this] { settings_->readAfresh(); };
    pickLists_ = std::make_unique<PickLists>(layout_.waikuang, state_, *sheet_, std::move(doors));
}

// Needs both the pick lists and the sheet already made.
void Form1::makeSettingsEditors()
{
    settings_ = std::make_unique<SettingsEditors>(this, state_, *pickLists_, *sheet_);
}

void Form1::makePasswords()
{
    Passwords::Doors doors;
    // Record editing and the database menus are built after this part, since they take
    // `*passwords_`, so they can be reached only through these doors.
    doors.modifyRecord = [this] { recordEditing_->modifyRecord(); };
    doors.deleteRecord = [this] { recordEditing_->deleteRecord(); };
    doors.createDatabase = [this](const QString& name, const QString& busyText, const QString& failureText) {
        return databaseMenus_->createDatabase(name, busyText, failureText);
    };
    doors.useDatabase = [this](const QString& name, const QString& busyText, const QString& failureText) {
        return databaseMenus_->useDatabase(name, busyText, failureText);
    };
    doors.refreshNow = [this] { refreshNow(); };
    passwords_ = std::make_unique<Passwords>(this, state_, *settings_, busyDoors(), std::move(doors));
}

void Form1::makeSheetFormat() { sheetFormat_ = std::make_unique<SheetFormat>(state_, binder(), *pickLists_); }

void Form1::makeLabPanel()
{
    // The lab panel reports panel changes back through `panelsChanged`, which refreshes both
    // panels and the menus together.
    labPanel_ = std::make_unique<LabPanel>(layout_.waikuang, state_, binder(), *sheet_, *sheetFormat_, *pickLists_,
                                           LabPanel::Doors{[this] { panelsChanged(); }});
}

void Form1::makeUndoPanel() { undo_ = std::make_unique<UndoPanel>(layout_.waikuang, binder(), *pickLists_); }

void Form1::makeCalculationStrip()
{
    calculation_ = std::make_unique<CalculationStrip>(this, layout_.waikuang, state_, binder(), *sheetFormat_,
                                                      *pickLists_, busyDoors(),
                                                      CalculationStrip::Doors{[this] { refreshNow(); }});
}

void Form1::makeQueryMenus()
{
    // The query menus are made before the database menus, which take `*queryMenus_`, so the data
    // control and the sort mark are reached through doors.
    QueryMenus::Doors doors;
    doors.data = [this] { return databaseMenus_->Data1(); };
    doors.refusedWithoutDatabase = [this](const QString& operation) {
        return databaseMenus_->refusedWithoutDatabase(operation);
    };
    doors.markSortItem = [this](int order) { databaseMenus_->markSortItem(order); };
    queryMenus_ = std::make_unique<QueryMenus>(layout_.waikuang, state_, busyDoors(), std::move(doors));
}

void Form1::makeDatabaseMenus()
{
    DatabaseMenus::Doors doors;
    // The combined query shows only ever the current database.
    doors.databaseChanging = [this] { combinedQuery_->closeQueryWindow(); };
    doors.refreshNow = [this] { refreshNow(); };
    doors.commandsChanged = [this] { menus_->refresh(); };
    databaseMenus_ = std::make_unique<DatabaseMenus>(this, layout_.waikuang, state_, binder(), *settings_, *passwords_,
                                                     *queryMenus_, busyDoors(), std::move(doors));
    // A database that cannot be read leaves no record bound and says so in the counter,
    // which the refresh writes.
    databaseMenus_->Data1()->setFailureCaption(recordCounterErrorText());
}

void Form1::makeRecordEditing()
{
    // The single door runs the sheet format's number formatting and hands its result back to
    // record editing.
    recordEditing_ = std::make_unique<RecordEditing>(state_, binder(), *sheet_, *pickLists_, *databaseMenus_,
                                                     *passwords_, busyDoors(),
                                                     RecordEditing::Doors{[this] { return sheetFormat_->geshihuashuzi_Click(); }});
}

void Form1::makePresetCommands() { presets_ = std::make_unique<PresetCommands>(state_, binder(), *settings_); }

void Form1::makeReportCommands()
{
    ReportCommands::Doors doors;
    // Maps each caption's origin to screen coordinates, so the rectangle can be compared with
    // top-level windows such as the report window.
    doors.menuBarRect = [this] {
        return menuBarRect(*sheetMouse_, [](const VbLabel* c) { return QRect(c->mapToGlobal(QPoint()), c->size()); });
    };
    reports_ = std::make_unique<ReportCommands>(this, state_, binder(), *sheet_, *pickLists_, *sheetFormat_,
                                                *databaseMenus_, std::move(doors));
}

void Form1::makeCombinedQueryCommand()
{
    combinedQuery_ = std::make_unique<CombinedQueryCommand>(this, state_, *databaseMenus_, *reports_,
                                                            CombinedQueryCommand::Doors{[this] { menus_->refresh(); }});
}

void Form1::makeHelpMenu() { help_ = std::make_unique<HelpMenu>(state_); }

void Form1::makeMainMenus()
{
    // The submenus handed over below come from `menus_`, so the database and query menus must
    // exist before this call.
    menus_ = std::make_unique<MainMenus>(*this);
    // The submenus whose items the program makes go to the parts that make them.
    databaseMenus_->useMenus(menus_->shujuku_menu(), menus_->fuzhidao(), menus_->paixu());
    queryMenus_->useMenu(menus_->chakanmingcheng());
}

void Form1::makeSheetMouse()
{
    sheetMouse_ = std::make_unique<SheetMouse>(
        layout_, *sheet_, *pickLists_, SheetMouse::Doors{.menu = [this](const QString& name) { return menus_->menu(name); }});
}

void Form1::makeLiveSheet()
{
    // `lifecycle_` is made last, so the start-up step is reached only when the live sheet calls
    // this door.
    LiveSheet::Doors doors{
        .chengxukaishi = [this] { lifecycle_->chengxukaishi(); },
        .refreshCommands = [this](const SheetValue& sheet) { refreshCommands(sheet); },
        .recordUndo = [this](const SheetValue& sheet) { undo_->record(sheet); },
        .dropUndo = [this] { undo_->drop(); },
    };
    // The live sheet is bound to the data control owned by the database menus, not to a control of
    // its own.
    liveSheet_ = std::make_unique<LiveSheet>(this, layout_.waikuang, state_, binder(), *sheet_, *pickLists_,
                                             *databaseMenus_->Data1(), std::move(doors));
}

void Form1::makeLifecycle() { lifecycle_ = std::make_unique<Lifecycle>(*this); }

CommandInputs Form1::commandInputs(const SheetValue& sheet) const
{
    // The last input is whether the database menus' data control has an open recordset.
    return talvenor::commandInputs(state_, tickedRows(sheet), databaseMenus_->Data1()->recordset() != nullptr);
}

void Form1::refreshCommands(const SheetValue& sheet)
{
    const CommandInputs inputs = commandInputs(sheet);
    // The strip's command is chosen from the edit state and the ticked rows, and then the menus
    // are refreshed from those same inputs so that the two agree.
    calculation_->showCalculationCommand(calculationCommand(inputs.editing, inputs.tickedRows));
    menus_->refresh(inputs);
}

// Runs the live sheet's timer handler directly, so a refresh takes place now instead of at the
// next tick.
void Form1::refreshNow() { liveSheet_->Timer1_Timer(); }

void Form1::panelsChanged()
{
    sheet_->showOpenPanel();
    labPanel_->showOpenPanel();
    menus_->refresh();
}

// These are, in order, the door that holds the live sheet, the door that resumes it, and the door
// that sets or clears the wait cursor. The parts given them call these doors around their long
// work.
BusyDoors Form1::busyDoors()
{
    return {[this] { liveSheet_->hold(); }, [this] { liveSheet_->resume(); },
            [this](bool wait) {
                // `true` shows the wait cursor on the window; `false` unsets it, so the window
                // goes back to its inherited cursor.
                if (wait)
                    setCursor(Qt::WaitCursor);
                else
                    unsetCursor();
            }};
}

}  // namespace talvenor
