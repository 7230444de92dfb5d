#include "platform/fonts.h"

namespace talvenor {

QFont designFont(const QString& family, double points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void registerFontSubstitutions()
{
    // 宋体's digits are fixed-width and a Chinese character is two digits wide, so numbers
    // right-aligned with blanks line up; the CJK monospace face keeps that.
    QFont::insertSubstitution("宋体", "Noto Sans Mono CJK SC");
    QFont::insertSubstitution("SimSun", "Noto Sans Mono CJK SC");
    QFont::insertSubstitution("Tahoma", "DejaVu Sans");
}

}  // namespace talvenor
