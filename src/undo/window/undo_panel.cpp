// The undo panel of the main window: the sheet's value recorded into the history and a
// snapshot written back through the binder, and the two buttons that step through it.
#include "undo/window/form1_undo.h"

#include "record/window/sheet_binder.h"
#include "record/handler_guard.h"

namespace talvenor {

UndoPanel::UndoPanel(QWidget*, const SheetBinder& binder, PickLists& pickLists) : binder_(binder), pickLists_(pickLists)
{
}

UndoPanel::~UndoPanel() = default;

struct Form1::UndoState {
    UndoHistory history;
};

UndoHistory& undoHistoryOf(Form1& form)
{
    if (!form.undoState_)
        form.undoState_ = std::make_shared<Form1::UndoState>();
    return form.undoState_->history;
}

namespace {

// The buttons after every step.
void showPositions(Form1& form)
{
    const UndoHistory& history = undoHistoryOf(form);
    form.controls().Command1[0]->setEnabled(history.canUndo());
    form.controls().Command1[1]->setEnabled(history.canRedo());
}

}  // namespace

void recordUndo(Form1& form, const SheetValue& sheet)
{
    undoHistoryOf(form).record(sheet);
    showPositions(form);
}

void dropUndoHistory(Form1& form)
{
    undoHistoryOf(form).clear();
    form.controls().Command1[0]->setEnabled(false);
    form.controls().Command1[1]->setEnabled(false);
}

void startFreshUndoHistory(Form1& form)
{
    dropUndoHistory(form);
    form.controls().Label4->setText(UndoHistory::startCounterText());
}

void Form1::chexiao_huifu_shuju(const QString& xiang)
{
    UndoHistory& history = undoHistoryOf(*this);
    if (xiang == QStringLiteral("记录")) {
        history.record(sheetValue());
    } else if (xiang == QStringLiteral("撤消")) {
        // Field by field in the binder's order: a control whose value changes runs its own
        // reaction (a row tick enables or disables its amount) before the next field.
        if (const SheetValue* s = history.undo())
            sheetBinder().writeUndoFields(*s);
    } else if (xiang == QStringLiteral("恢复")) {
        if (const SheetValue* s = history.redo())
            sheetBinder().writeUndoFields(*s);
    }
    showPositions(*this);
}

void Form1::Command1_Click(int index)
{
    runHandler(QStringLiteral("Command1_Click(Index As Integer)错误,错误号:"), [&] {
        for (VbList* l : pickLists_->lists())
            l->setVisible(false);
        chexiao_huifu_shuju(index == 0 ? QStringLiteral("撤消") : QStringLiteral("恢复"));
    });
}

}  // namespace talvenor
