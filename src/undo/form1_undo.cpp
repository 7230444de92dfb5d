// The undo panel of the main window: the sheet read into a snapshot and written back
// from one, and the two buttons that step through the history.
#include "display/form1_live_sheet.h"

#include "record/handler_guard.h"

namespace talvenor {

namespace {

SheetSnapshot readSheet(const Form1::LiveSheet& live)
{
    SheetSnapshot s;
    std::size_t k = 0;
    visitSnapshotFields(s, [&](const char*, int, auto& value) {
        const Form1::LiveSheet::Slot& slot = live.snapshotSlots[k++];
        if constexpr (isSnapshotTick<decltype(value)>)
            value = short(slot.tick->value());
        else if (slot.memo)
            value = slot.memo->text();
        else if (slot.text)
            value = slot.text->text();
    });
    return s;
}

// Writes a snapshot back field by field in snapshot order; a control whose value changes
// runs its own reaction (a row tick enables or disables its amount) before the next field.
void writeSheet(const Form1::LiveSheet& live, const SheetSnapshot& snapshot)
{
    std::size_t k = 0;
    visitSnapshotFields(snapshot, [&](const char*, int, const auto& value) {
        const Form1::LiveSheet::Slot& slot = live.snapshotSlots[k++];
        if constexpr (isSnapshotTick<decltype(value)>) {
            if (slot.tick->value() != value)
                slot.tick->setValue(value);
        } else if (slot.memo) {
            if (slot.memo->text() != value)
                slot.memo->setText(value);
        } else if (slot.text && slot.text->text() != value) {
            slot.text->setText(value);
        }
    });
}

}  // namespace

void dropUndoHistory(Form1& form)
{
    liveSheetOf(form).history.clear();
    form.chexiaoweizhi = 0;
    form.chexiaozuida = 0;
    form.Command1[0]->setEnabled(false);
    form.Command1[1]->setEnabled(false);
}

void startFreshUndoHistory(Form1& form)
{
    dropUndoHistory(form);
    form.Label4->setText(UndoHistory::startCounterText());
}

void Form1::chexiao_huifu_shuju(const QString& xiang)
{
    LiveSheet& live = liveSheetOf(*this);
    UndoHistory& history = live.history;
    if (xiang == QStringLiteral("记录")) {
        history.record(readSheet(live));
    } else if (xiang == QStringLiteral("撤消")) {
        if (const SheetSnapshot* s = history.undo())
            writeSheet(live, *s);
    } else if (xiang == QStringLiteral("恢复")) {
        if (const SheetSnapshot* s = history.redo())
            writeSheet(live, *s);
    }
    chexiaoweizhi = history.chexiaoweizhi();
    chexiaozuida = history.chexiaozuida();
    Command1[0]->setEnabled(history.canUndo());
    Command1[1]->setEnabled(history.canRedo());
}

void Form1::Command1_Click(int index)
{
    runHandler(QStringLiteral("Command1_Click(Index As Integer)错误,错误号:"), [&] {
        for (VbList* l : pickLists())
            l->setVisible(false);
        chexiao_huifu_shuju(index == 0 ? QStringLiteral("撤消") : QStringLiteral("恢复"));
    });
}

}  // namespace talvenor
