// The undo panel's part while its code lives in the main window: the main window makes the
// panel, and the part's functions forward to the main window's.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "record/window/sheet_controls.h"
#include "undo/window/form1_undo.h"

namespace talvenor {

namespace {

// The undo panel, hidden: undo and redo, both off until there is something to take back,
// and the operation counter in red.
VbFrame* makeUndoFrame(QWidget* sheet, std::array<VbButton*, 2>& buttons, VbLabel*& counter)
{
    auto* frame = new VbFrame(QString(), sheet);
    placeTwips(frame, 14460, 540, 1200, 1100);
    const char* texts[2][2] = {{"↶", "撤消"}, {"↷", "恢复"}};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new VbButton(QString::fromUtf8(texts[i][0]), frame);
        buttons[i]->setToolTip(QString::fromUtf8(texts[i][1]));
        placeTwips(buttons[i], 60 + 420 * i, 60, 375, 375);
        buttons[i]->setEnabled(false);
    }
    counter = makeLabel(frame, QStringLiteral("操作: 0/0"), {60, 540, 1100, 255}, {.fore = 0xFF});
    frame->setVisible(false);
    return frame;
}

}  // namespace

void Form1::makeUndoPanel()
{
    Frame3 = makeUndoFrame(layout_.waikuang, Command1, Label4);
    for (int i = 0; i < 2; ++i)
        connect(Command1[std::size_t(i)], &QAbstractButton::clicked, this, [this, i] { Command1_Click(i); });

    undo_ = std::make_unique<UndoPanel>(layout_.waikuang, binder(), *pickLists_);
    undo_->legacy_ = this;
}

void Form1::aliasUndoPanel() {}

VbFrame* UndoPanel::Frame3() const { return legacy_->controls().Frame3; }
const std::array<VbButton*, 2>& UndoPanel::Command1() const { return legacy_->controls().Command1; }
VbLabel* UndoPanel::Label4() const { return legacy_->controls().Label4; }

void UndoPanel::chexiao_huifu_shuju(const QString& xiang) { legacy_->chexiao_huifu_shuju(xiang); }
void UndoPanel::Command1_Click(int index) { legacy_->Command1_Click(index); }

void UndoPanel::record(const SheetValue& sheet)
{
    recordUndo(*legacy_, sheet);
    const QString counter = history().counterText();
    if (Label4()->text() != counter)
        Label4()->setText(counter);
}

void UndoPanel::drop() { dropUndoHistory(*legacy_); }
void UndoPanel::startFresh() { startFreshUndoHistory(*legacy_); }
UndoHistory& UndoPanel::history() { return undoHistoryOf(*legacy_); }
void UndoPanel::showEditState(bool editing) { Frame3()->setVisible(editing); }

}  // namespace talvenor
