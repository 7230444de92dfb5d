// The sheet's part while its code lives in the main window: the main window makes the
// sheet's controls (buildSheet), and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "record/row_order.h"
#include "record/window/sheet_binder.h"
#include "record/window/form1_sheet_input.h"

namespace talvenor {

void Form1::makeSheet()
{
    buildSheet();
    binder_ = std::make_shared<SheetBinder>(*this);
    sheet_ = std::make_unique<Sheet>(layout_.waikuang, state_, busyDoors(), Sheet::Doors{});
    sheet_->legacy_ = this;
}

void Form1::aliasSheet() {}

#define TALVENOR_SHEET_SINGLE(name)                                                    \
    TextBox* Sheet::name() const { return legacy_->controls().name; }                  \
    VbLabel* Sheet::Lab_##name() const { return legacy_->controls().Lab_##name; }
TALVENOR_SINGLE_BOXES(TALVENOR_SHEET_SINGLE)
#undef TALVENOR_SHEET_SINGLE
#define TALVENOR_SHEET_ROW(name, rows)                                                                         \
    const std::array<TextBox*, rows>& Sheet::name() const { return legacy_->controls().name; }                 \
    const std::array<VbLabel*, rows>& Sheet::Lab_##name() const { return legacy_->controls().Lab_##name; }
#define TALVENOR_SHEET_ROW10(name) TALVENOR_SHEET_ROW(name, 10)
#define TALVENOR_SHEET_ROW11(name) TALVENOR_SHEET_ROW(name, 11)
TALVENOR_ROW_ARRAYS_10(TALVENOR_SHEET_ROW10)
TALVENOR_ROW_ARRAYS_11(TALVENOR_SHEET_ROW11)
TALVENOR_SHEET_ROW(huayan, 6)
#undef TALVENOR_SHEET_ROW10
#undef TALVENOR_SHEET_ROW11
#undef TALVENOR_SHEET_ROW
const std::array<VbCheck*, 10>& Sheet::Check1() const { return legacy_->controls().Check1; }
TextBox* Sheet::shenghai() const { return legacy_->controls().shenghai; }
VbCombo* Sheet::Combo3() const { return legacy_->controls().Combo3; }
const std::array<VbLabel*, 80>& Sheet::Label1() const { return legacy_->controls().Label1; }
VbFrame* Sheet::Frame2() const { return legacy_->controls().Frame2; }
MemoBox* Sheet::beizhu_Text() const { return legacy_->controls().beizhu_Text; }

const SheetBinder& Sheet::binder() const { return legacy_->sheetBinder(); }
TextBox* Sheet::box(const QString& field, int index) const { return legacy_->box(field, index); }
VbLabel* Sheet::overlay(const QString& field, int index) const { return legacy_->overlay(field, index); }
const std::map<QString, VbLabel*>& Sheet::overlays() const { return legacy_->overlays_; }

void Sheet::adoptPanel(const std::vector<TextBox*>& boxes, const std::array<VbLabel*, 6>& captions)
{
    for (TextBox* b : boxes)
        legacy_->boxes_[b->objectName()] = b;
    for (std::size_t i = 0; i < captions.size(); ++i)
        legacy_->controls().Label1[34 + i] = captions[i];
}

void Sheet::nengfoubianji(bool k) { legacy_->nengfoubianji(k); }
void Sheet::Check1_Click(int index) { legacy_->Check1_Click(index); }
void Sheet::beizhu_Click() { legacy_->beizhu_Click(); }
void Sheet::beizhu_Text_KeyDown(int& keyCode, int shift) { legacy_->beizhu_Text_KeyDown(keyCode, shift); }

void Sheet::openRemarks()
{
    if (state_.openPanel != OpenPanel::Remarks)
        state_.toggleRemarks();
    legacy_->showStateCaptions();
    legacy_->controls().Frame2->setVisible(true);
    legacy_->controls().Frame1->setVisible(false);
}

void Sheet::showOpenPanel() { legacy_->controls().Frame2->setVisible(state_.openPanel == OpenPanel::Remarks); }
void Sheet::moveRemarksTo(QPoint at) { legacy_->controls().Frame2->move(at); }
void Sheet::setCompanyName(const QString& name) { legacy_->setCompanyName(name); }

void Sheet::zifuchangdukongzhi(int anjianma) { legacy_->zifuchangdukongzhi(anjianma); }
void Sheet::hanzixiangzuidachangdu() { legacy_->hanzixiangzuidachangdu(); }
void Sheet::installByteBudgets() { legacy_->installByteBudgets(); }
#define TALVENOR_SHEET_KEYDOWN_ARRAY(name) \
    void Sheet::name##_KeyDown(int index, int& keyCode, int shift) { legacy_->name##_KeyDown(index, keyCode, shift); }
#define TALVENOR_SHEET_KEYDOWN_SINGLE(name) \
    void Sheet::name##_KeyDown(int& keyCode, int shift) { legacy_->name##_KeyDown(keyCode, shift); }
TALVENOR_KEYDOWN_HANDLERS(TALVENOR_SHEET_KEYDOWN_ARRAY, TALVENOR_SHEET_KEYDOWN_SINGLE)
#undef TALVENOR_SHEET_KEYDOWN_ARRAY
#undef TALVENOR_SHEET_KEYDOWN_SINGLE
void Sheet::sheetKeyDown(const QString& field, int index, int& keyCode) { legacy_->sheetKeyDown(field, index, keyCode); }

void Sheet::connectKeyRules()
{
    if (keyRulesConnected_)
        return;
    keyRulesConnected_ = true;
    talvenor::connectKeyRules(*legacy_);
}

void Sheet::chongzhi1_Click(const RowOrderItem& item)
{
    for (std::size_t i = 0; i < kRowOrderItems.size(); ++i)
        if (&kRowOrderItems[i] == &item || qstrcmp(kRowOrderItems[i].caption, item.caption) == 0)
            return legacy_->chongzhi1_Click(int(i));
}

}  // namespace talvenor
