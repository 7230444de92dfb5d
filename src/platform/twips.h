#pragma once
// Screen units and colours as the sheet was designed: geometry in twips, colours as
// &HBBGGRR values with red in the low byte.
#include <QColor>
#include <QRect>

#include <cmath>

namespace talvenor {

inline constexpr int kTwipsPerPixel = 15;

inline int twipsToPx(int twips) { return static_cast<int>(std::lround(twips / double(kTwipsPerPixel))); }
inline int pxToTwips(int px) { return px * kTwipsPerPixel; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

// &HBBGGRR → QColor.
inline QColor bgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
// RGB(r, g, b) as the original wrote it.
inline QColor rgb(int r, int g, int b) { return QColor(r, g, b); }

}  // namespace talvenor
