#pragma once
// Where the sheet frame and the background picture stand in the window's client area: the
// 100 ms layout tick re-places both when the client area has changed size. Twips.
#include <optional>

namespace talvenor::layout {

// The background picture's design size: its width decides where the sheet stands, and the
// window opens at its size.
inline constexpr int kPictureWidth = 15900;
inline constexpr int kPictureHeight = 10140;

struct Placement {
    int sheetLeft = 0, sheetTop = 0;       // the sheet frame `waikuang`
    int pictureLeft = 0, pictureTop = 0;   // the background picture `Picture1`
    bool operator==(const Placement&) const = default;
};

// A client area at least as wide as the picture holds the sheet at (60, 60), a narrower
// one at (0, 0); the picture lies 30 above and left of the sheet either way.
Placement placementFor(float clientWidth);

// The tick: it keeps the client size it last placed for (none at first, which compares as
// 0 by 0) and gives a placement only when the size has changed since.
class LayoutTick {
public:
    std::optional<Placement> tick(float clientWidth, float clientHeight);

private:
    float keptWidth_ = 0;
    float keptHeight_ = 0;
};

}  // namespace talvenor::layout
