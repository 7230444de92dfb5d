#pragma once
// The main window's own widgets that hold the sheet: the scrolling client area, its
// background (the window's free area), the framed picture behind the sheet and the sheet
// frame in which every part makes its controls.
class QFrame;
class QScrollArea;

namespace talvenor {

class VbFrame;

struct MainWindowLayout {
    QScrollArea* clientArea = nullptr;
    VbFrame* formBackground = nullptr;
    QFrame* Picture1 = nullptr;
    VbFrame* waikuang = nullptr;
};

}  // namespace talvenor
