#pragma once
// What the search for the cheapest rounded mix is given for a sheet at one rounding unit,
// as a run gives it.
#include "calculation/engine.h"
#include "calculation/search.h"
#include "platform/vbnum.h"

namespace talvenor::calc::testing {

// The run's scoring copy in real units, the rounding search's plan, the product total and
// the number of items that loop on their units.
struct Searched {
    ScoreSetup real;
    RoundingPlan plan;
    float total = 0;
    int loops = 0;
};

inline Searched searchedOf(SheetInput in, double unit)
{
    in.quzhengshu.fill(unit);
    Searched s;
    s.total = vb::CSng(vb::Val(in.combo1));
    const Prepared prep = prepareRun(in, s.total);
    s.real = prep.setup;
    s.real.r = 1;
    s.plan = roundingPlan(in, prep, s.total);
    s.loops = s.plan.fixedTotal ? s.plan.n - 1 : s.plan.n;
    return s;
}

}  // namespace talvenor::calc::testing
