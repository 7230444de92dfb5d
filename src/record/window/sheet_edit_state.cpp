// The sheet's browse and edit states, the row ticks and the remarks panel.
#include "app/window/form1.h"

#include "platform/twips.h"
#include "platform/window/ui_data_control.h"
#include "record/handler_guard.h"
#include "record/sheet_layout.h"

namespace talvenor {

namespace {

QColor editColour() { return rgb(240, 230, 234); }
QColor browseColour() { return rgb(255, 255, 255); }
QColor tickedColour() { return rgb(214, 223, 247); }

}  // namespace

void Form1::nengfoubianji(bool k)
{
    runHandler(QStringLiteral("Sub nengfoubianji(k As Boolean)错误,错误号:"), [&] {
        // The close command is taken away while a record is edited: the close event is
        // refused. The window's flags stay as they are, since changing them makes a new
        // native window, which a window manager sees unmapped and mapped again (it loses
        // its place, its maximised state and the keyboard focus).
        closeAllowed_ = !k;

        // Background, Enabled and Visible of the 153 input boxes (and the ticks).
        const QColor colour = k ? editColour() : browseColour();
        for (const SheetBox& b : sheetBoxes()) {
            if (b.kind != BoxKind::Input) continue;
            TextBox* t = box(b.field, b.index);
            setBackColor(t, colour);
            t->setEnabled(k);
            t->setVisible(k);
        }
        setBackColor(beizhu_Text, colour);
        for (VbCheck* c : Check1) c->setVisible(k);

        // Remarks box and the data control, which is disabled while the record is edited;
        // the state changes first, so that what watches the control finds it, and the menus
        // follow it.
        beizhu_Text->setEnabled(k);
        state_.editing = k;
        Data1->setEnabled(!k);
        menus_->refresh();

        // The name-query entry closes in both states.
        Text1->setVisible(false);
        Label2[1]->setVisible(false);
        Label3->setVisible(false);

        // The correction panel's buttons, the undo panel, the calculation strip, its
        // results, the design caption's tip and the loss ratio.
        Frame1_Command1[1]->setEnabled(k);
        Frame1_Command1[2]->setEnabled(k);
        Frame3->setVisible(k);
        Frame4->setVisible(k);
        for (VbLabel* l : Label6) l->setVisible(k);
        Label1[30]->setToolTip(k ? QStringLiteral("双击自动根据标准养分输入“设计养分含量”") : QString());
        Combo3->setEnabled(k);
    });
}

void Form1::Check1_Click(int index)
{
    runHandler(QStringLiteral("Check1_Click(Index As Integer)错误,错误号:"), [&] {
        // The state's, whatever the window's Enabled (an editor opened from the tools menu
        // disables the whole window).
        const bool editing = state_.editing;
        if (Check1[index]->value() == 0 && editing) {
            shuliang[index]->setEnabled(true);
            setBackColor(shuliang[index], editColour());
        } else {
            shuliang[index]->setEnabled(false);
            if (editing) setBackColor(shuliang[index], tickedColour());
        }
        for (VbList* l : pickLists_->lists()) l->setVisible(false);
    });
}

void Form1::beizhu_Click()
{
    runHandler(QStringLiteral("beizhu_Click()错误,错误号:"), [&] {
        // Opening the remarks closes the lab-result correction panel's item.
        const bool opened = state_.toggleRemarks() == OpenPanel::Remarks;
        showStateCaptions();
        Frame2->setVisible(opened);
        if (opened)
            Frame1->setVisible(false);
    });
}

void Form1::beizhu_Text_KeyDown(int& keyCode, int)
{
    runHandler(QStringLiteral("beizhu_Text_KeyDown错误,错误号:"), [&] { zifuchangdukongzhi(keyCode); });
}

}  // namespace talvenor
