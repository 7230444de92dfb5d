#pragma once
// The rules of a balloon tooltip: which styles and icons it takes, how its text breaks
// into lines, its colours (system colour codes resolved), its delay and its font size.
#include <QString>

#include <cstdint>

namespace talvenor::tip {

// Style bits: 1 shown also while the owner's window is inactive, 64 a balloon, 128 a
// close button (kept in the style the tip reports, never given to the window).
inline constexpr int kAlwaysTip = 1;
inline constexpr int kBalloon = 64;
inline constexpr int kCloseButton = 128;
// Icons of the title: 0 none, 1 information, 2 warning, 3 error.
inline constexpr int kIconNone = 0;
inline constexpr int kIconInfo = 1;
inline constexpr int kIconWarning = 2;
inline constexpr int kIconError = 3;

// Defaults of the create call: the system's button-text colour on its tooltip background.
inline constexpr std::int32_t kSystemButtonText = std::int32_t(0x80000012u);
inline constexpr std::int32_t kSystemTooltipBack = std::int32_t(0x80000018u);

// A style without its close bit is one of 0, 1, 64, 65.
bool acceptedStyle(int styleWithoutClose);
bool acceptedIcon(int icon);
// Every "|" becomes a line break (CR LF).
QString tipText(const QString& text);
// A delay of 0 to 49 ms becomes 50; a negative delay (the platform's default) stays.
int hoverTime(int ms);
// Font sizes are held to 8..36 points.
int fontSize(int points);

// A &HBBGGRR colour as the tip uses it: a negative value is a system colour code whose low
// 31 bits are the system colour's index (18 button text, 24 tooltip background).
std::uint32_t resolveColour(std::int32_t colour);
// Text and background colour of a tip: equal colours give the system's button-text
// colour on its tooltip background.
struct Colours {
    std::uint32_t text;
    std::uint32_t back;
};
Colours colours(std::int32_t foreColour, std::int32_t backColour);

}  // namespace talvenor::tip
