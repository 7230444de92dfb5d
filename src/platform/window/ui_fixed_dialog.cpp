#include "platform/window/ui_fixed_dialog.h"

#include "platform/window/ui_event_hook.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

namespace talvenor {

namespace {

// The window a dialog stands over: its parent's window, or the window its own window was
// made transient for; nullptr when none.
QWidget* ownerOf(const QWidget* dialog)
{
    if (const QWidget* parent = dialog->parentWidget())
        return parent->window();
    const QWindow* own = dialog->windowHandle();
    const QWindow* owner = own ? own->transientParent() : nullptr;
    if (!owner)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == owner)
            return w;
    return nullptr;
}

void unminimise(QWidget* w)
{
    if (w->windowState() & Qt::WindowMinimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

}  // namespace

void comeBackWhenMinimised(QWidget* dialog)
{
    onEvent(dialog, QEvent::WindowStateChange, [dialog](QEvent*) {
        if (!(dialog->windowState() & Qt::WindowMinimized))
            return;
        QTimer::singleShot(0, dialog, [dialog] {
            // The owners first, so that the dialog comes back over them. A dialog without
            // an owner stands over every window of the program.
            QWidget* first = ownerOf(dialog);
            int depth = 0;
            for (QWidget* owner = first; owner && owner != dialog && depth < 8; owner = ownerOf(owner), ++depth)
                unminimise(owner);
            if (!first)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != dialog && w->isVisible())
                        unminimise(w);
            unminimise(dialog);
            dialog->raise();
            dialog->activateWindow();
        });
    });
}

}  // namespace talvenor
