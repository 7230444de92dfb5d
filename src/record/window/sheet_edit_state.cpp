// The sheet's browse and edit states, the row ticks and the remarks panel.
#include "record/window/sheet.h"

#include "platform/twips.h"
#include "record/handler_guard.h"
#include "record/sheet_layout.h"

namespace talvenor {

namespace {

QColor editColour() { return rgb(240, 230, 234); }
QColor browseColour() { return rgb(255, 255, 255); }
QColor tickedColour() { return rgb(214, 223, 247); }

}  // namespace

void Sheet::nengfoubianji(bool k)
{
    runHandler(QStringLiteral("Sub nengfoubianji(k As Boolean)错误,错误号:"), [&] {
        // The state changes first: what follows, here and in the other parts, finds it.
        state_.editing = k;

        // Background, Enabled and Visible of the 153 input boxes (and the ticks).
        const QColor colour = k ? editColour() : browseColour();
        for (const SheetBox& b : sheetBoxes()) {
            if (b.kind != BoxKind::Input) continue;
            TextBox* t = box(b.field, b.index);
            setBackColor(t, colour);
            t->setEnabled(k);
            t->setVisible(k);
        }
        setBackColor(beizhu_Text_, colour);
        for (VbCheck* c : Check1_) c->setVisible(k);

        // The remarks box, the design caption's tip and the loss ratio.
        beizhu_Text_->setEnabled(k);
        Label1_[30]->setToolTip(k ? QStringLiteral("双击自动根据标准养分输入“设计养分含量”") : QString());
        Combo3_->setEnabled(k);

        // The menus, the data control, the name-query entry, the correction panel's buttons,
        // the undo panel and the calculation strip with its results.
        doors_.editStateChanged(k);
    });
}

void Sheet::Check1_Click(int index)
{
    runHandler(QStringLiteral("Check1_Click(Index As Integer)错误,错误号:"), [&] {
        // The state's, whatever the window's Enabled (an editor opened from the tools menu
        // disables the whole window).
        const bool editing = state_.editing;
        if (Check1_[index]->value() == 0 && editing) {
            shuliang_[index]->setEnabled(true);
            setBackColor(shuliang_[index], editColour());
        } else {
            shuliang_[index]->setEnabled(false);
            if (editing) setBackColor(shuliang_[index], tickedColour());
        }
        doors_.hidePickLists();
    });
}

void Sheet::beizhu_Click()
{
    runHandler(QStringLiteral("beizhu_Click()错误,错误号:"), [&] {
        // Opening the remarks closes the lab-result correction panel and its item.
        state_.toggleRemarks();
        doors_.panelsChanged();
    });
}

void Sheet::openRemarks()
{
    if (state_.openPanel != OpenPanel::Remarks)
        state_.toggleRemarks();
    doors_.panelsChanged();
}

void Sheet::showOpenPanel() { Frame2_->setVisible(state_.openPanel == OpenPanel::Remarks); }

void Sheet::moveRemarksTo(QPoint at) { Frame2_->move(at); }

void Sheet::beizhu_Text_KeyDown(int& keyCode, int)
{
    runHandler(QStringLiteral("beizhu_Text_KeyDown错误,错误号:"), [&] { zifuchangdukongzhi(keyCode); });
}

}  // namespace talvenor
