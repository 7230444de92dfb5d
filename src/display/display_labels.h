#pragma once
// The sheet boxes that carry a display label: label Lab_<name>(index) lies on box
// <name>(index) and always shows its text. One table serves the start-up placement of
// the labels and the mirror tick, in the order both visit the pairs.
#include <array>
#include <cstddef>

namespace talvenor {

struct LabelledBox {
    const char* name;   // the box's name; its label is "Lab_" + name
    int index;          // index in the box's control array, -1 for a single box
    bool shownInEdit;   // the box covers its label in edit state (false: never shown)
};

inline constexpr std::size_t kLabelledBoxCount = 181;
extern const std::array<LabelledBox, kLabelledBoxCount> kLabelledBoxes;

}  // namespace talvenor
