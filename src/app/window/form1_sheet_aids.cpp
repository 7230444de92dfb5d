// Connects the sheet's aids to the menus, captions and label-buttons that run them: row
// re-ordering, the two settings editors, the presets, the automatic design contents, the
// result lines and the lab-result correction panel.
#include "app/window/form1.h"

#include "platform/window/ui_event_hook.h"

#include <QMouseEvent>

namespace talvenor {

void Form1::installSheetAids()
{
    if (sheetAidsConnected_)
        return;
    sheetAidsConnected_ = true;

    // Double-clicks on the design caption and the reviewer's caption.
    for (int i : {13, 30})
        onEvent(Label1[std::size_t(i)], QEvent::MouseButtonDblClick, [this, i](QEvent* e) {
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                Label1_DblClick(i);
        });

    // The panel's label-buttons and their highlight; the panel keeps the moves over it to
    // itself, so the sheet behind it never sees them.
    for (int i = 0; i < int(Frame1_Command1.size()); ++i) {
        VbLabel* button = Frame1_Command1[std::size_t(i)];
        connect(button, &VbLabel::click, this, [this, i] { Frame1_Command1_Click(i); });
        onEvent(button, QEvent::MouseMove, [this, button, i](QEvent*) {
            if (button->isEnabled())
                Frame1_Command1_MouseMove(i);
        });
    }
    Frame1->setMouseTracking(true);
    Frame1->setAttribute(Qt::WA_NoMousePropagation);
    onEvent(Frame1, QEvent::MouseMove, [this](QEvent* e) {
        // Over its background, or a label-button that is disabled and so takes no moves.
        const QWidget* under = Frame1->childAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (!under || !under->isEnabled())
            Frame1_MouseMove();
    });
    Frame1_MouseMove();
}

}  // namespace talvenor
