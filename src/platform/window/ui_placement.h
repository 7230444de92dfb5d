#pragma once
// Opening a window beside the main window where it keeps the main window's menu captions
// in sight (platform/window_placement.h has the rule).
#include <QRect>

class QWidget;

namespace talvenor {

// Moves `window`, a top-level window not yet shown, to where it opens beside `main`,
// keeping clear of `keepClear` (screen coordinates). Its frame is taken to be as thick as
// the main window's.
void openBesideMain(QWidget* window, const QWidget* main, const QRect& keepClear);

}  // namespace talvenor
