/*
 * Places the sheet by the client width alone; the tick answers only when the size changed. Width
 * 15899 gives sheet (0,0), picture (-30,-30).
 */
#include "display/window_layout.h"

namespace talvenor::layout {

Placement placementFor(float clientWidth)
{
    const int at = clientWidth < float(kPictureWidth) ? 0 : 60;
    return {at, at, at - 30, at - 30};
}

std::optional<Placement> LayoutTick::tick(float clientWidth, float clientHeight)
{
    if (clientWidth == keptWidth_ && clientHeight == keptHeight_)
        return std::nullopt;
    keptWidth_ = clientWidth;
    keptHeight_ = clientHeight;
    return placementFor(clientWidth);
}

}  // namespace talvenor::layout
