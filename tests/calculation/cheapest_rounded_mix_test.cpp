// The search for the cheapest rounded mix that meets the tolerances, against every mix
// on the rounding units counted out one by one; and the small linear programmes that
// bound its branches, against optima known by hand.
#include "calc_sheets.h"
#include "plant_sheets.h"
#include "searched_sheets.h"

#include "calculation/cheapest_rounded_mix.h"
#include "calculation/engine.h"
#include "calculation/small_lp.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

using Lp = SmallLinearProgramme;
using Vector = std::array<double, Lp::kMaxVariables>;

TEST(SmallLinearProgramme, SolvesToTheOptimumOrTellsWhyNot)
{
    struct Row {
        Vector g;
        double h;
    };
    struct Case {
        const char* name;
        int variables;
        std::vector<Row> rows;
        Vector c;
        Lp::Status status;
        double value;   // for Optimal
        Vector point;   // for Optimal, when it is unique
        bool unique;
    } cases[] = {
        {"the origin is optimal", 2, {{{1, 1}, 4}}, {1, 2}, Lp::Status::Optimal, 0, {0, 0}, true},
        {"a vertex of two rows: max x + y with x + 2y <= 4, 3x + y <= 6",
         2, {{{1, 2}, 4}, {{3, 1}, 6}}, {-1, -1}, Lp::Status::Optimal, -2.8, {1.6, 1.2}, true},
        {"the origin breaks a row: min x + y with x + y >= 3, x <= 1",
         2, {{{-1, -1}, -3}, {{1, 0}, 1}}, {2, 1}, Lp::Status::Optimal, 3, {0, 3}, true},
        {"an equality as two rows: min 3x + y, x + y = 2, x >= 0.5",
         2, {{{1, 1}, 2}, {{-1, -1}, -2}, {{-1, 0}, -0.5}}, {3, 1}, Lp::Status::Optimal, 3, {0.5, 1.5}, true},
        {"rows that contradict each other", 2, {{{1, 1}, 1}, {{-1, -1}, -2}}, {1, 1}, Lp::Status::Infeasible, 0, {},
         false},
        {"no bound in the direction of descent", 2, {{{1, -1}, 1}}, {-1, 0}, Lp::Status::Unbounded, 0, {}, false},
        // A degenerate vertex on which the steepest pivot alone would cycle (Beale's example).
        {"a degenerate vertex",
         4,
         {{{0.25, -8, -1, 9}, 0}, {{0.5, -12, -0.5, 3}, 0}, {{0, 0, 1, 0}, 1}},
         {-0.75, 20, -0.5, 6},
         Lp::Status::Optimal,
         -1.25,
         {1, 0, 1, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lp lp(c.variables);
        for (const Row& r : c.rows)
            ASSERT_TRUE(lp.addRow(r.g, r.h));
        lp.setObjective(c.c);
        Vector v;
        double value = 0;
        ASSERT_EQ(lp.solve(v, value), c.status);
        if (c.status != Lp::Status::Optimal)
            continue;
        EXPECT_NEAR(value, c.value, 1e-9);
        for (const Row& r : c.rows) {
            double lhs = 0;
            for (int j = 0; j < c.variables; ++j)
                lhs += r.g[static_cast<std::size_t>(j)] * v[static_cast<std::size_t>(j)];
            EXPECT_LE(lhs, r.h + 1e-9);
        }
        if (c.unique) {
            for (int j = 0; j < c.variables; ++j)
                EXPECT_NEAR(v[static_cast<std::size_t>(j)], c.point[static_cast<std::size_t>(j)], 1e-9) << j;
        }
    }
}

TEST(SmallLinearProgramme, AFullTableTakesNoFurtherRow)
{
    Lp lp(1);
    for (int i = 0; i < Lp::kMaxRows; ++i)
        ASSERT_TRUE(lp.addRow({1}, 1 + i));
    EXPECT_FALSE(lp.addRow({-1}, -100));  // would make it infeasible
    lp.setObjective({-1});
    Vector v;
    double value = 0;
    ASSERT_EQ(lp.solve(v, value), Lp::Status::Optimal);
    EXPECT_NEAR(v[0], 1, 1e-12);
}

// A solved programme that takes a further row solves again from its optimum: the same
// optimum as a programme made with every row and solved anew, row after row, down to no
// point at all. Random programmes of a few variables with a box around the origin.
TEST(SmallLinearProgramme, AFurtherRowGivesTheOptimumOfTheWholeProgramme)
{
    std::mt19937 gen(31);
    std::uniform_real_distribution<double> coefficient(-5, 5);
    int rowsTaken = 0, infeasible = 0;
    for (int round = 0; round < 200; ++round) {
        const int n = 2 + round % 6;
        Lp warm(n);
        Lp whole(n);
        Vector c{};
        for (int j = 0; j < n; ++j)
            c[static_cast<std::size_t>(j)] = coefficient(gen);
        warm.setObjective(c);
        whole.setObjective(c);
        for (int j = 0; j < n; ++j) {
            Vector box{};
            box[static_cast<std::size_t>(j)] = 1;
            warm.addRow(box, 10);
            whole.addRow(box, 10);
        }
        Vector v, w;
        double value = 0, wholeValue = 0;
        ASSERT_EQ(warm.solve(v, value), Lp::Status::Optimal);
        for (int r = 0; r < 12; ++r) {
            SCOPED_TRACE("round " + std::to_string(round) + ", row " + std::to_string(r));
            Vector g{};
            for (int j = 0; j < n; ++j)
                g[static_cast<std::size_t>(j)] = coefficient(gen);
            const double h = coefficient(gen);
            whole.addRow(g, h);
            const Lp::Status fresh = whole.solve(w, wholeValue);
            const Lp::Status again = warm.addRowAndSolve(g, h, v, value);
            ++rowsTaken;
            ASSERT_EQ(again, fresh);
            if (fresh != Lp::Status::Optimal) {
                ++infeasible;
                break;
            }
            EXPECT_NEAR(value, wholeValue, 1e-9 * (1 + std::fabs(wholeValue)));
        }
    }
    EXPECT_GE(infeasible, 50);  // many rounds end in a programme without a point
    EXPECT_GE(rowsTaken, 1000);
}

// The cheapest mix that meets the tolerances among every mix on the units whose batch total
// the grid search reaches: a grid point's total (900 .. 1080 per 1000) moved by up to h
// units of each item either way; with a fixed total, every mix whose last item is not
// below 0. Counted out one by one, as the rounding search builds them.
struct Counted {
    bool found = false;
    float price = 0;
    std::int64_t mixes = 0;
};

Counted countOut(const Searched& s)
{
    Counted out;
    float fixedAmount = 0;
    for (const ScoreRow& row : s.real.rows)
        if (!row.item)
            fixedAmount += row.amount;
    double units = 0;
    for (int k = 0; k < s.loops; ++k)
        units += s.plan.unit[static_cast<std::size_t>(k)];
    const double reach = s.plan.halfWidth * units;
    const double lowest = 0.9 * s.total - reach, highest = 1.08 * s.total + reach;
    float c[7] = {};
    auto level = [&](auto& self, int k, float rest, double sum) -> void {
        if (k == s.loops) {
            if (s.plan.fixedTotal) {
                if (rest < 0)
                    return;
                c[s.plan.n - 1] = rest;
            } else if (sum + fixedAmount < lowest) {
                return;
            }
            ++out.mixes;
            Candidate cand;
            scoreCandidate(s.real, c, cand);
            if (cand.meets && (!out.found || cand.price < out.price)) {
                out.found = true;
                out.price = cand.price;
            }
            return;
        }
        const float unit = s.plan.unit[static_cast<std::size_t>(k)];
        for (float a = 0;; a = a + unit) {
            if (s.plan.fixedTotal ? rest - a < 0 : sum + a + fixedAmount > highest)
                break;
            c[k] = a;
            self(self, k + 1, rest - a, sum + a);
        }
    };
    level(level, 0, s.plan.freeTotal, 0);
    return out;
}

// Plant sheets of three or four items on their units, at units coarse enough to count every
// mix out: the search finds a mix that meets the tolerances wherever one is counted, as cheap
// as the cheapest counted (or a little cheaper, from the totals beyond the grid search's
// that the outside solver's range adds); the mix it gives is one on the units that meets the
// tolerances at the price it reports; and asked for a cheaper one, it finds none.
TEST(CheapestRoundedMix, IsTheCheapestOfEveryMixOnTheUnitsThatMeets)
{
    PlantSheets sheets(31);
    int compared = 0, found = 0;
    for (int i = 0; i < 400 && found < 30; ++i) {
        const SheetInput in = sheets.next();
        int items = 0;
        for (int r = 0; r < 10; ++r)
            items += in.sheet.Check1[static_cast<std::size_t>(r)] == 1 ? 1 : 0;
        const int loops = items - (in.check3 == 1 ? 1 : 0);
        if (loops < 3 || loops > 4)
            continue;
        // The finest of these units that leaves a few hundred thousand mixes to count out.
        const double perUnit = vb::Val(in.combo1) * 1.2;
        double unit = 10;
        for (double u : {10.0, 20.0, 25.0, 50.0}) {
            unit = u;
            if (std::pow(perUnit / u, loops) / std::tgamma(loops + 1) < 4e5)
                break;
        }
        ++compared;
        SCOPED_TRACE("sheet " + std::to_string(i) + ", unit " + std::to_string(unit));
        const Searched s = searchedOf(in, unit);
        const Counted counted = countOut(s);
        RecordingHooks hooks;
        Pump pump(hooks);
        const CheapestRoundedMix cheapest =
            cheapestRoundedMix(s.real, s.plan, s.total, pump, std::numeric_limits<double>::infinity());
        EXPECT_TRUE(cheapest.complete);
        if (counted.found) {
            ++found;
            ASSERT_TRUE(cheapest.found);
            EXPECT_LE(cheapest.scored.price, counted.price);
            EXPECT_GE(cheapest.scored.price, counted.price * (1 - 0.01));
        }
        if (!cheapest.found)
            continue;
        Candidate again;
        scoreCandidate(s.real, cheapest.amounts.data(), again);
        EXPECT_TRUE(again.meets);
        EXPECT_EQ(again.price, cheapest.scored.price);
        for (int k = 0; k < s.loops; ++k) {
            const float a = cheapest.amounts[static_cast<std::size_t>(k)];
            EXPECT_EQ(std::fmod(a, s.plan.unit[static_cast<std::size_t>(k)]), 0) << k;
            EXPECT_GE(a, 0) << k;
        }
        const CheapestRoundedMix cheaper = cheapestRoundedMix(s.real, s.plan, s.total, pump, cheapest.scored.price);
        EXPECT_FALSE(cheaper.found);
        EXPECT_TRUE(cheaper.complete);
    }
    EXPECT_EQ(found, 30);
    EXPECT_GE(compared, found);
}

// A search that runs out of branches gives the best mix found so far and a price below
// which no mix that meets the tolerances lies: the cheapest one, found by a search with
// all its branches, costs no less, and the mix given no less than the cheapest.
TEST(CheapestRoundedMix, ASearchOutOfBranchesBoundsWhatItDidNotSearch)
{
    PlantSheets sheets(31);
    int cut = 0;
    for (int i = 0; i < 60 && cut < 6; ++i) {
        const SheetInput in = sheets.next();
        SCOPED_TRACE("sheet " + std::to_string(i));
        const Searched s = searchedOf(in, 1);
        RecordingHooks hooks;
        Pump pump(hooks);
        const CheapestRoundedMix whole =
            cheapestRoundedMix(s.real, s.plan, s.total, pump, std::numeric_limits<double>::infinity());
        if (!whole.found || !whole.complete || whole.branches < 40)
            continue;
        const CheapestRoundedMix shortened =
            cheapestRoundedMix(s.real, s.plan, s.total, pump, std::numeric_limits<double>::infinity(), 20);
        ASSERT_FALSE(shortened.complete);
        EXPECT_EQ(shortened.branches, 20);
        EXPECT_LE(shortened.lowestPrice, whole.scored.price);
        if (shortened.found) {
            EXPECT_GE(shortened.scored.price, whole.scored.price);
        }
        ++cut;
    }
    EXPECT_EQ(cut, 6);
}

// A stop asked for while the search goes on ends it at the next pump, and the arithmetic
// flags are left as they were.
TEST(CheapestRoundedMix, StopsWhenTheUserAsksAndLeavesTheFlagsAsTheyWere)
{
    PlantSheets sheets(31);
    const Searched s = searchedOf(sheets.next(), 10);
    RecordingHooks hooks;
    hooks.stopAt = [](int) { return true; };
    Pump pump(hooks);
    pump.now();
    ASSERT_TRUE(pump.stopRequested());
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_INEXACT);
    EXPECT_THROW(cheapestRoundedMix(s.real, s.plan, s.total, pump, std::numeric_limits<double>::infinity()),
                 StopRequest);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
}

}  // namespace
