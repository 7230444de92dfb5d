#pragma once
// The cheapest mix on the rounding units that meets the tolerances, as the scoring judges
// it: a complete search over every such mix whose batch total lies within the totals the
// grid search's rounding can reach (and the outside solver's own range), by branch and
// bound on linear relaxations of the tolerances and the price per ton.
//
// The mixes are those the rounding search builds: each item a whole number of its units
// from 0 up, except the last item with a fixed total, which takes what the total leaves
// (and must not be below 0). The relaxations widen every tolerance by what the scoring's
// rounding of the nutrient totals to tenths can move a content, so that no branch holding
// a mix that meets is ever cut; every mix the search keeps is scored exactly as a search
// of the run scores it. The bound is a count of branches, never a time: the answer is the
// same however busy the machine is.
#include "calculation/scoring.h"
#include "calculation/search.h"

#include <array>
#include <cstdint>

namespace talvenor::calc {

struct CheapestRoundedMix {
    bool found = false;              // a mix that meets (and is cheaper than the one given)
    std::array<float, 7> amounts{};  // its amounts by item, real units
    Candidate scored;                // as the scoring judges it
    std::int64_t branches = 0;       // branches the search took
    bool complete = true;            // false when the branch count ran out first
    // When the branch count ran out: no mix that meets the tolerances costs less than this
    // (a price per ton), so the mix found is at most found / lowestPrice - 1 dearer than
    // the cheapest.
    double lowestPrice = 0;
};

// Branches a search takes at most before it gives the best mix found so far: some tens of
// milliseconds. Searches at units of 5 and more end far below it on plant sheets; at units
// of 1 or 2, cheap mixes can lie so close together that proving one the cheapest takes
// longer, and the mix found is then within a few hundredths of a percent of the cheapest.
inline constexpr std::int64_t kRoundedMixBranchLimit = 30000;

// Searches the mixes for the cheapest that meets the tolerances, and cheaper than
// `cheaperThan` (a price per ton; infinity takes any that meets). `real` is the run's
// scoring copy with the scale 1 (amounts in real units), `plan` the rounding search's,
// `total` the product total T. Ticks `pump` as it goes and throws StopRequest when the user
// asked to stop. Leaves the arithmetic flags as it found them.
CheapestRoundedMix cheapestRoundedMix(const ScoreSetup& real, const RoundingPlan& plan, float total, Pump& pump,
                                      double cheaperThan, std::int64_t branchLimit = kRoundedMixBranchLimit);

}  // namespace talvenor::calc
