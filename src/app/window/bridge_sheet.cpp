// The sheet's part made with its doors, its controls named by Form1Controls too, and the main
// window's old members forwarding to it, until no code uses them.
#include "app/window/form1.h"

#include "record/byte_limits.h"
#include "record/row_order.h"
#include "record/window/sheet_binder.h"

namespace talvenor {

void Form1::makeSheet()
{
    Sheet::Doors doors;
    doors.editStateChanged = [this](bool k) {
        // The close command is taken away while a record is edited: the close event is
        // refused. The window's flags stay as they are, since changing them makes a new
        // native window, which a window manager sees unmapped and mapped again (it loses
        // its place, its maximised state and the keyboard focus).
        closeAllowed_ = !k;
        menus_->refresh();
        databaseMenus_->showEditState(k);
        queryMenus_->hideNameEntry();
        labPanel_->showEditState(k);
        undo_->showEditState(k);
        calculation_->showEditState(k);
        liveSheet_->noteEditState(k);
    };
    doors.panelsChanged = [this] {
        sheet_->showOpenPanel();
        labPanel_->showOpenPanel();
        menus_->refresh();
    };
    doors.hidePickLists = [this] { pickLists_->hideAll(); };
    doors.menuBar = [this] {
        QRect bar;
        for (VbLabel* caption : sheetMouse_->Lab_caidan())
            if (caption)
                bar |= caption->geometry();
        return bar;
    };
    sheet_ = std::make_unique<Sheet>(layout_.waikuang, state_, busyDoors(), std::move(doors));
}

void Form1::aliasSheet()
{
#define TALVENOR_ALIAS(name) name = sheet_->name(); Lab_##name = sheet_->Lab_##name();
    TALVENOR_SINGLE_BOXES(TALVENOR_ALIAS)
    TALVENOR_ROW_ARRAYS_10(TALVENOR_ALIAS)
    TALVENOR_ROW_ARRAYS_11(TALVENOR_ALIAS)
    TALVENOR_ALIAS(huayan)
#undef TALVENOR_ALIAS
    Check1 = sheet_->Check1();
    shenghai = sheet_->shenghai();
    Combo3 = sheet_->Combo3();
    Label1 = sheet_->Label1();
    Frame2 = sheet_->Frame2();
    beizhu_Text = sheet_->beizhu_Text();
}

TextBox* Form1::box(const QString& field, int index) const { return sheet_->box(field, index); }
VbLabel* Form1::overlay(const QString& field, int index) const { return sheet_->overlay(field, index); }
const SheetBinder& Form1::sheetBinder() const { return sheet_->binder(); }
SheetValue Form1::sheetValue() const { return sheet_->binder().read(); }
void Form1::setSheetValue(const SheetValue& value) { sheet_->binder().write(value); }
void Form1::nengfoubianji(bool k) { sheet_->nengfoubianji(k); }
void Form1::beizhu_Click() { sheet_->beizhu_Click(); }
void Form1::setCompanyName(const QString& name) { sheet_->setCompanyName(name); }
int Form1::zifuchangdu(const QString& ming) const { return talvenor::zifuchangdu(ming); }
void Form1::zifuchangdukongzhi(int anjianma) { sheet_->zifuchangdukongzhi(anjianma); }
void Form1::hanzixiangzuidachangdu() { sheet_->hanzixiangzuidachangdu(); }
void Form1::installByteBudgets() { sheet_->installByteBudgets(); }
#define TALVENOR_KEYDOWN_ARRAY(name) \
    void Form1::name##_KeyDown(int index, int& keyCode, int shift) { sheet_->name##_KeyDown(index, keyCode, shift); }
#define TALVENOR_KEYDOWN_SINGLE(name) \
    void Form1::name##_KeyDown(int& keyCode, int shift) { sheet_->name##_KeyDown(keyCode, shift); }
TALVENOR_KEYDOWN_HANDLERS(TALVENOR_KEYDOWN_ARRAY, TALVENOR_KEYDOWN_SINGLE)
#undef TALVENOR_KEYDOWN_ARRAY
#undef TALVENOR_KEYDOWN_SINGLE
void Form1::chongzhi1_Click(int index) { sheet_->chongzhi1_Click(kRowOrderItems.at(std::size_t(index))); }

}  // namespace talvenor
