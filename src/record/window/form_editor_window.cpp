#include "record/window/form_editor_window.h"

#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"

#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace talvenor {

void frameEditorWindow(QWidget* editor, QWidget* main, int widthTwips, int heightTwips)
{
    QObject::connect(main, &QObject::destroyed, [window = QPointer<QWidget>(editor)] { delete window.data(); });
    editor->setFixedSize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    auto centred = std::make_shared<bool>(false);
    onEvent(editor, QEvent::Show, [editor, main, centred](QEvent*) {
        if (QWindow* own = editor->windowHandle())
            own->setTransientParent(main->windowHandle());
        if (!*centred) {
            *centred = true;
            if (QScreen* s = editor->screen())
                editor->move(s->geometry().center() - editor->rect().center());
        }
    });
    // Some window managers give every dialog a minimise button whatever it asks for, and
    // minimise the main window with it: with no task bar nothing would be left on the
    // screen, and the main window stays disabled while the dialog is open. A minimised
    // editor comes straight back, and the main window with it.
    onEvent(editor, QEvent::WindowStateChange, [editor, main](QEvent*) {
        if (!(editor->windowState() & Qt::WindowMinimized)) return;
        QTimer::singleShot(0, editor, [editor, main] {
            if (main->windowState() & Qt::WindowMinimized)
                main->setWindowState(main->windowState() & ~Qt::WindowMinimized);
            editor->setWindowState(editor->windowState() & ~Qt::WindowMinimized);
            editor->raise();
            editor->activateWindow();
        });
    });
}

}  // namespace talvenor
