/*
 * Frames a settings editor window: it is deleted along with the main window, fixed to a pixel size
 * converted from twips, made transient for the main window on every show, and centred on its
 * screen only the first time it is shown.
 */
#include "record/window/form_editor_window.h"

#include "platform/twips.h"
#include "platform/window/ui_event_hook.h"

#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <memory>

namespace talvenor {

void frameEditorWindow(QWidget* editor, QWidget* main, int widthTwips, int heightTwips)
{
    // The QPointer goes null if the editor is already gone, so the delete then does nothing.
    QObject::connect(main, &QObject::destroyed, [window = QPointer<QWidget>(editor)] { delete window.data(); });
    editor->setFixedSize(twipsToPx(widthTwips), twipsToPx(heightTwips));
    // Shared between copies of the handler, so later shows keep the editor where the user moved
    // it.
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
    comeBackWhenMinimised(editor);
}

}  // namespace talvenor
