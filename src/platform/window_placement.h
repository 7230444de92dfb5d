#pragma once
// Where a window that opens beside the main window goes, as rectangles on the screen.
#include <QRect>
#include <QSize>

namespace talvenor {

// The frame of a window `frame` large that opens over the main window's frame `main`,
// keeping clear of `keepClear` (the main window's menu captions) within the screen's
// available area `screen`: centred on the main window when that leaves the captions free;
// else moved just below them, or else just right of them, when the whole frame fits on the
// screen there; else centred on the main window. The frame is kept on the screen as far as
// it fits.
QRect placeBesideMain(const QSize& frame, const QRect& main, const QRect& keepClear, const QRect& screen);

// The size a print preview opens at on a screen whose available area is `screen`: four
// fifths of it each way, to show a page large enough to read, and never less than the
// preview's own `wanted` size (its toolbar whole), as far as the screen holds it.
QSize previewSize(const QSize& wanted, const QRect& screen);

}  // namespace talvenor
