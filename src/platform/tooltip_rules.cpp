/*
 * Implements the tooltip rules declared in the header. A negative colour's low 31 bits select a
 * classic system colour, and a tip whose text and background colours would match is given a fixed
 * readable pair instead.
 */
#include "platform/tooltip_rules.h"

#include <algorithm>

namespace talvenor::tip {

namespace {
// The system colours a tip can ask for: the classic scheme's values.
std::uint32_t systemColour(std::uint32_t index)
{
    switch (index) {
    case 18: return 0x000000;   // button text
    case 23: return 0x000000;   // tooltip text
    case 24: return 0xE1FFFF;   // tooltip background
    case 5: return 0xFFFFFF;    // window
    case 8: return 0x000000;    // window text
    case 15: return 0xF0F0F0;   // button face
    default: return 0x000000;
    }
}
}  // namespace

bool acceptedStyle(int styleWithoutClose)
{
    return styleWithoutClose == 0 || styleWithoutClose == kAlwaysTip || styleWithoutClose == kBalloon ||
           styleWithoutClose == (kBalloon | kAlwaysTip);
}

bool acceptedIcon(int icon) { return icon >= kIconNone && icon <= kIconError; }

QString tipText(const QString& text)
{
    QString s = text;
    return s.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
}

int hoverTime(int ms) { return ms >= 0 && ms < 50 ? 50 : ms; }

int fontSize(int points) { return std::clamp(points, 8, 36); }

std::uint32_t resolveColour(std::int32_t colour)
{
    // Masking off the sign bit turns kSystemTooltipBack (0x80000018) into index 24, which gives
    // 0xE1FFFF; any index the switch lacks gives black.
    if (colour < 0)
        return systemColour(std::uint32_t(colour) & 0x7FFFFFFFu);
    return std::uint32_t(colour);
}

Colours colours(std::int32_t foreColour, std::int32_t backColour)
{
    Colours c{resolveColour(foreColour), resolveColour(backColour)};
    // Equal colours would hide the text; for example, 0 on 0 becomes black text on 0xE1FFFF.
    if (c.text == c.back)
        c = {systemColour(18), systemColour(24)};
    return c;
}

}  // namespace talvenor::tip
