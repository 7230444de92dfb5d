#pragma once
// Rules of the main window's start-up: where the window opens (maximised on every
// ordinary screen, in a fixed place on a very wide one, never larger than the screen it
// opens on) and the platform tag.
#include <QRect>
#include <QString>

namespace talvenor {

// Screens up to this width (pixels, the width itself included) open the window maximised.
inline constexpr int kMaximiseUpToScreenWidth = 8000;

struct StartGeometry {
    bool maximised = false;
    bool placed = false;   // the normal rectangle's position is given (else the platform's)
    QRect normal;          // the window's rectangle in normal state, pixels
};

// screenWidth: the primary screen's width in device pixels; available: the part of the
// screen a window may take (pixels). A maximised window restores to the sheet's width and
// a height 35 twips below it; a wide screen gets Left 1300, Top 400 and the sheet's size
// 95 twips taller. A normal rectangle that does not fit the available area opens
// maximised instead, and the rectangle a maximised window restores to is kept inside it,
// so no control is ever placed off the screen.
StartGeometry startGeometry(int screenWidth, const QRect& available);

// The platform families of the version query: 1 the Windows 95 family, 2 the NT family
// (this program's platform reports 2).
inline constexpr int kPlatformNtFamily = 2;
// The window's tag by the platform family: "Windows 98" for 1, "Windows XP" for 2; any
// other family keeps the tag it had.
QString platformTag(int platformId, const QString& current);

}  // namespace talvenor
