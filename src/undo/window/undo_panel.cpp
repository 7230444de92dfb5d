// The undo panel of the main window: the sheet's value recorded into the history and a
// snapshot written back through the binder, and the two buttons that step through it.
#include "undo/window/undo_panel.h"

#include "platform/twips.h"
#include "platform/window/set_if_different.h"
#include "platform/window/ui_controls.h"
#include "record/handler_guard.h"
#include "record/window/pick_lists.h"
#include "record/window/sheet_binder.h"
#include "record/window/sheet_controls.h"

namespace talvenor {

// The panel, hidden: undo and redo, both off until there is something to take back, and
// the operation counter in red.
UndoPanel::UndoPanel(QWidget* sheetFrame, const SheetBinder& binder, PickLists& pickLists)
    : binder_(binder), pickLists_(pickLists)
{
    Frame3_ = new VbFrame(QString(), sheetFrame);
    placeTwips(Frame3_, 14460, 540, 1200, 1100);
    const char* texts[2][2] = {{"↶", "撤消"}, {"↷", "恢复"}};
    for (int i = 0; i < 2; ++i) {
        VbButton* b = new VbButton(QString::fromUtf8(texts[i][0]), Frame3_);
        b->setToolTip(QString::fromUtf8(texts[i][1]));
        placeTwips(b, 60 + 420 * i, 60, 375, 375);
        b->setEnabled(false);
        QObject::connect(b, &QAbstractButton::clicked, b, [this, i] { Command1_Click(i); });
        Command1_[std::size_t(i)] = b;
    }
    Label4_ = makeLabel(Frame3_, UndoHistory::startCounterText(), {60, 540, 1100, 255}, {.fore = 0xFF});
    Frame3_->setVisible(false);
}

UndoPanel::~UndoPanel() = default;

void UndoPanel::showPositions()
{
    Command1_[0]->setEnabled(history_.canUndo());
    Command1_[1]->setEnabled(history_.canRedo());
}

void UndoPanel::record(const SheetValue& sheet)
{
    history_.record(sheet);
    showPositions();
    setIfDifferent(Label4_, history_.counterText());
}

void UndoPanel::drop()
{
    history_.clear();
    showPositions();
}

void UndoPanel::startFresh()
{
    drop();
    Label4_->setText(UndoHistory::startCounterText());
}

void UndoPanel::showEditState(bool editing)
{
    // Entering the edit starts a fresh history; on leaving it the panel hides and its
    // counter keeps its last text, and the next pass in browse state drops the history.
    if (editing && !editing_)
        startFresh();
    editing_ = editing;
    Frame3_->setVisible(editing);
}

void UndoPanel::chexiao_huifu_shuju(const QString& xiang)
{
    if (xiang == QStringLiteral("记录")) {
        history_.record(binder_.read());
    } else if (xiang == QStringLiteral("撤消")) {
        // Field by field in the binder's order: a control whose value changes runs its own
        // reaction (a row tick enables or disables its amount) before the next field.
        if (const SheetValue* s = history_.undo())
            binder_.writeUndoFields(*s);
    } else if (xiang == QStringLiteral("恢复")) {
        if (const SheetValue* s = history_.redo())
            binder_.writeUndoFields(*s);
    }
    showPositions();
}

void UndoPanel::Command1_Click(int index)
{
    runHandler(QStringLiteral("Command1_Click(Index As Integer)错误,错误号:"), [&] {
        pickLists_.hideAll();
        chexiao_huifu_shuju(index == 0 ? QStringLiteral("撤消") : QStringLiteral("恢复"));
    });
}

}  // namespace talvenor
