#pragma once
// The menu bar the sheet draws itself: six captions across the top of the sheet frame, a
// highlight rectangle behind the caption under the mouse, and where a caption's menu opens.
// Also the right-button menu of the sheet's labels: which failure text each one reports.
// Plain values in twips and &HBBGGRR colours; the window only applies them.
#include <QString>

#include <array>

namespace talvenor::menubar {

// A rectangle inside the sheet frame, in twips.
struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct TwipsXY {
    int x = 0;
    int y = 0;
    bool operator==(const TwipsXY&) const = default;
};

// The six captions, left to right, with the menu each opens (by its name on the window).
struct MenuLabel {
    const char* caption;   // "文件(&F)"
    const char* menu;      // "wenjian"
    int left;
};
inline constexpr std::size_t kMenuLabels = 6;
extern const std::array<MenuLabel, kMenuLabels> kMenuLabelTable;
inline constexpr int kLabelTop = 60;
inline constexpr int kLabelWidth = 855;
inline constexpr int kLabelHeight = 195;

// Caption i's rectangle inside the sheet frame.
TwipsRect labelRect(std::size_t i);

inline constexpr unsigned kHoverColour = 0xEED2C1;
inline constexpr unsigned kPressedColour = 0xD6BEB5;

// The highlight behind the captions: its state is all the bar keeps.
struct Highlight {
    bool visible = false;
    TwipsRect rect{1340, 60, 795, 255};
    unsigned fill = kPressedColour;
    bool operator==(const Highlight&) const = default;
};

// The highlight's rectangle when it lies behind a caption: 50 left of it, 30 above, the
// caption's width and 55 higher.
TwipsRect highlightBehind(const TwipsRect& label);

// The mouse moves over a caption: the highlight comes to it in the hover colour, unless it
// already lies there (in either colour), which changes nothing. True when it changed.
bool moveOverLabel(Highlight& h, const TwipsRect& label);

// A button is released over a caption (1 left, 2 right, 4 middle): with the left button the
// highlight lies behind it in the pressed colour and the caption's menu opens; true then.
bool releaseOverLabel(Highlight& h, const TwipsRect& label, int button);

// The mouse moves over the sheet frame, the window's background or a caption of the
// sheet: the highlight goes. True when it was showing.
bool moveOffBar(Highlight& h);

// Where caption `label`'s menu opens, in twips of the window's client area: 60 left of the
// caption and 30 below it, with the sheet frame's position at that moment added.
TwipsXY popupPoint(const TwipsRect& label, TwipsXY frame);

// The button number of a mouse-up: only exactly the right button (2) opens the
// calculation menu of the sheet's labels and backgrounds.
inline bool opensCalculationMenu(int button) { return button == 2; }

// The failure message of a right-button menu that could not be shown, by the name of the
// control it was asked from: "Lab_h2o", "Lab_lvlizi", "Lab_qitayangfen" have their own, the
// window's and the sheet's backgrounds ("Form1", "waikuang") report as the window; every
// other label as the captions do.
QString rightButtonFailureText(const QString& control);

}  // namespace talvenor::menubar
