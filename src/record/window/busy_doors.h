#pragma once
// What a long step asks of the main window: the refresh held and the hourglass shown, both
// given back at the end. A part that runs such a step gets these doors by value.
#include <functional>

namespace talvenor {

struct BusyDoors {
    std::function<void()> holdRefresh;     // the refresh pass stops ticking
    std::function<void()> resumeRefresh;   // the refresh pass ticks again
    std::function<void(bool)> waitCursor;  // the hourglass over the main window (true) or the normal pointer
};

}  // namespace talvenor
