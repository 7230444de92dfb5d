/*
 * Computes the main window's opening rectangle and state from the screen, and maps a platform
 * family to the window's tag.
 */
#include "app/startup_rules.h"

#include "display/window_layout.h"
#include "platform/twips.h"

#include <algorithm>

namespace talvenor {

StartGeometry startGeometry(int screenWidth, const QRect& available)
{
    StartGeometry g;
    if (screenWidth <= kMaximiseUpToScreenWidth) {
        g.maximised = true;
        g.normal = QRect(0, 0, twipsToPx(layout::kPictureWidth), twipsToPx(layout::kPictureHeight + 8770 - 8805));
    } else {
        g.placed = true;
        g.normal = twipsRect(1300, 400, layout::kPictureWidth, layout::kPictureHeight + 8900 - 8805);
        if (!available.isEmpty() && !available.contains(g.normal))
            g.maximised = true;
    }
    if (g.maximised && !available.isEmpty()) {
        // Restoring never leaves the window larger than the screen or beyond its edges.
        g.normal.setSize(g.normal.size().boundedTo(available.size()));
        if (g.placed) {
            // QRect's right is left + width - 1, hence the + 1: with an available area from 0 to
            // 1023 and a width of 1024, only left 0 is allowed.
            g.normal.moveLeft(std::clamp(g.normal.left(), available.left(), available.right() - g.normal.width() + 1));
            g.normal.moveTop(std::clamp(g.normal.top(), available.top(), available.bottom() - g.normal.height() + 1));
        }
    }
    return g;
}

QString platformTag(int platformId, const QString& current)
{
    switch (platformId) {
    case 1: return QStringLiteral("Windows 98");
    case 2: return QStringLiteral("Windows XP");
    default: return current;
    }
}

}  // namespace talvenor
