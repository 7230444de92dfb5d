/*
 * Moves a top-level window that is not yet shown to a spot beside the main window. The spot is on
 * the main window's screen, and the window's client size is grown by the main window's frame
 * border first.
 */
#include "platform/window/ui_placement.h"

#include "platform/window_placement.h"

#include <QScreen>
#include <QWidget>

namespace talvenor {

void openBesideMain(QWidget* window, const QWidget* main, const QRect& keepClear)
{
    const QScreen* screen = main->screen();
    // Without a screen the window keeps its position.
    if (!screen) return;
    const QRect mainFrame = main->frameGeometry(), mainClient = main->geometry();
    const QSize border(mainFrame.width() - mainClient.width(), mainFrame.height() - mainClient.height());
    const QRect frame = placeBesideMain(window->size() + border, mainFrame, keepClear, screen->availableGeometry());
    // A window's position is its frame's.
    window->move(frame.topLeft());
}

}  // namespace talvenor
