// The rules of the calculation one by one: grid limits and steps, rounding windows,
// scoring tolerances, number texts of the result line, rounding units and the strip.
#include "kernel_targets.h"

#include "calculation/grid_walk.h"
#include "calculation/options_panel.h"
#include "calculation/rounding_units.h"
#include "calculation/scoring.h"
#include "calculation/search.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace talvenor::calc;

TEST(GridRules, LimitsAreRaisedToTensAndCapped)
{
    // 1000 x target / content = the wanted raw limit, with a target of 10 %.
    struct Case {
        double raw;
        float limit;
    } cases[] = {{427.3, 470}, {455, 500}, {0.2, 50}, {445, 490}, {499.9, 500}, {600, 500}, {500, 500}};
    for (const Case& c : cases) {
        const float content = static_cast<float>(1000.0 * 10.0 / c.raw);
        const float raw = 1000.0f * 10.0f / content;
        std::array<float, 4> contents{content, 0, 0, 0};
        EXPECT_EQ(gridLimit(contents, {10, 0, 0, 0}), c.limit) << c.raw << " (" << raw << ")";
    }
    // No content of a targeted nutrient: the limit stays 500.
    EXPECT_EQ(gridLimit({0, 30, 0, 0}, {10, 0, 0, 0}), 500);
}

TEST(GridRules, StepsTableForLimit500)
{
    // n: Check2 off, halved, Check2 on with precision 1..5, on and halved with 1..5.
    const int table[7][12] = {
        {2, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0},
        {10, 0, 6, 5, 4, 3, 2, 0, 0, 0, 0, 0},
        {22, 0, 15, 11, 9, 7, 6, 0, 0, 0, 0, 0},
        {40, 0, 26, 20, 16, 13, 11, 0, 0, 0, 0, 0},
        {62, 31, 41, 31, 25, 20, 17, 20, 15, 12, 10, 8},
        {120, 60, 66, 50, 40, 33, 28, 33, 25, 20, 16, 14},
        {163, 81, 90, 68, 54, 45, 38, 45, 34, 27, 22, 19},
    };
    for (int n = 1; n <= 7; ++n) {
        const int* row = table[n - 1];
        // Items 3 and up are never halved; items 1 and 2 only with a fixed total.
        EXPECT_EQ(gridStep(500, n, 1, false, false, 2), row[0]) << n;
        EXPECT_EQ(gridStep(500, n, 3, false, true, 2), row[0]) << n;
        if (n >= 5) {
            EXPECT_EQ(gridStep(500, n, 2, false, true, 2), row[1]) << n;
        } else {
            EXPECT_EQ(gridStep(500, n, 1, false, true, 2), row[0]) << n;
        }
        for (int p = 1; p <= 5; ++p) {
            EXPECT_EQ(gridStep(500, n, 1, true, false, p), row[1 + p]) << n << " " << p;
            if (n >= 5) {
                EXPECT_EQ(gridStep(500, n, 1, true, true, p), row[6 + p]) << n << " " << p;
            }
        }
    }
    EXPECT_EQ(gridStep(50, 7, 3, true, false, 5), 3);
    EXPECT_EQ(gridStep(10, 1, 1, false, false, 2), 1);  // never below 1
}

namespace {

struct GridCase {
    int n;
    std::array<float, 7> limit;
    std::array<float, 7> step;
    bool fixedTotal;
    float fixedScaled;
};

// Grids of one to seven items whose fixed part leaves a rest with a fraction, leaves
// nothing, or is negative; rows of the innermost level from a few values to a hundred.
const std::vector<GridCase>& gridCases()
{
    static const std::vector<GridCase> cases = {
            {1, {500}, {2}, false, 0},
            {1, {500}, {2}, false, 950},            // only the totals from 960 on
            {2, {500, 470}, {5, 6}, true, 0},
            {2, {500, 470}, {5, 6}, false, 33.333332f},
            {3, {500, 50, 270}, {6, 1, 7}, false, 1000.0f / 1234.0f * 57.0f},
            {3, {500, 500, 500}, {11, 11, 11}, true, 1000},  // the rest is exactly 0
            {4, {500, 380, 500, 50}, {11, 9, 13, 1}, false, 999.99994f},
            {4, {500, 380, 500, 50}, {11, 9, 13, 1}, false, 1200},  // more than every total
            {5, {500, 500, 310, 500, 90}, {15, 17, 20, 25, 8}, true, 0.5f},
            {5, {500, 500, 500, 500, 500}, {31, 31, 62, 62, 62}, false, -1e9f},  // every combination
            {6, {500, 500, 500, 420, 500, 500}, {60, 60, 66, 50, 40, 33}, false, 12.75f},
            {6, {500, 500, 500, 500, 500, 500}, {120, 120, 120, 120, 120, 120}, false, -3e30f},
            {7, {500, 500, 500, 500, 500, 500, 500}, {90, 68, 90, 90, 81, 90, 90}, false, 10},
            {7, {500, 50, 500, 470, 500, 500, 500}, {90, 3, 54, 90, 90, 45, 163}, true, 30},
            // Bounds and steps that are not whole numbers: counted by walking.
            {3, {47.5f, 500, 500}, {2.5f, 11, 11}, false, 0},
    };
    return cases;
}

GridPlan planOf(const GridCase& c)
{
    GridPlan plan;
    plan.n = c.n;
    plan.limit = c.limit;
    plan.step = c.step;
    plan.fixedTotal = c.fixedTotal;
    plan.fixedScaled = c.fixedScaled;
    return plan;
}

}  // namespace

// The count the remaining time and the choice of threads go by is worked out without
// walking the grid; it must be the number of points the walk visits.
TEST(GridRules, CountWithoutWalkingEqualsTheWalk)
{
    for (const GridCase& c : gridCases()) {
        const GridPlan plan = planOf(c);
        std::int64_t walked = 0;
        auto sink = [&walked](const float*) { ++walked; };
        walkPasses(plan, 1, plan.n, sink);
        EXPECT_EQ(countGridPoints(plan), walked) << c.n << " items, fixed " << c.fixedScaled;
    }
}

// The tiles of whole grids hand over the points of every piece in the walk's order, each
// lane's amounts those of the walk to the bit, under every kernel target (the kernels
// write the rows with their own instructions): for pieces of whole passes, of a few
// hundred points and of a few points (single rows).
TEST(GridRules, TilesHandOverThePointsOfTheWalkInItsOrder)
{
    struct Collect {
        const TileFiller<Collect>* filler = nullptr;
        int n = 0;
        std::vector<std::array<float, 7>> points;
        void operator()(int count)
        {
            ASSERT_LE(count, kBlockLanes);
            for (int l = 0; l < count; ++l) {
                std::array<float, 7> c{};
                for (int k = 0; k < n; ++k)
                    c[k] = filler->amount(k, l);
                points.push_back(c);
            }
        }
    };
    talvenor::calc::testing::forEachKernelTarget([](KernelTarget) {
        for (const GridCase& gc : gridCases()) {
            const GridPlan plan = planOf(gc);
            if (!wholeGrid(plan) || plan.n < 2)
                continue;
            const std::int64_t all = countGridPoints(plan);
            for (const std::int64_t largest : {all, std::int64_t{300}, std::int64_t{5}}) {
                if (all > 2000000 || (largest < 300 && all > 200000))
                    continue;  // enough of the large ones in larger pieces
                SCOPED_TRACE(::testing::Message() << gc.n << " items, fixed " << gc.fixedScaled << ", pieces of "
                                                  << largest);
                Collect collect;
                collect.n = plan.n;
                TileFiller<Collect> filler(plan, collect);
                collect.filler = &filler;
                for (const GridTask& task : gridTasks(plan, largest)) {
                    std::vector<std::array<float, 7>> walked;
                    auto sink = [&](const float* c) {
                        std::array<float, 7> point{};
                        for (int k = 0; k < plan.n; ++k)
                            point[k] = c[k];
                        walked.push_back(point);
                    };
                    walkTask(plan, task, sink);
                    collect.points.clear();
                    filler.run(task);
                    if (::testing::Test::HasFatalFailure())
                        return;
                    ASSERT_EQ(collect.points.size(), walked.size());
                    for (std::size_t i = 0; i < walked.size(); ++i)
                        ASSERT_EQ(std::memcmp(walked[i].data(), collect.points[i].data(), sizeof walked[i]), 0) << i;
                }
            }
        }
    });
}

TEST(RoundingRules, HalfWidths)
{
    const int expected[8] = {1, 200, 37, 11, 4, 2, 1, 1};
    for (int n = 0; n <= 7; ++n)
        EXPECT_EQ(roundingHalfWidth(n), expected[n]) << n;
}

namespace {

ScoreSetup oneItemSetup(float n, float design, bool pricePriority)
{
    ScoreSetup s;
    s.n = 1;
    s.rows[0].item = true;
    s.rows[0].content = {n, 0, 0, 0};
    s.rows[0].price = 1000;
    s.design = {design, 0, 0, 0};
    s.factor = {1, 1, 1, 1};
    s.pricePriority = pricePriority;
    return s;
}

}  // namespace

TEST(RoundingRules, OneItemWindowStartsAtZero)
{
    RunHooks hooks;
    Pump pump(hooks);
    RunLines lines;
    Scorer scorer(lines, pump);
    scorer.begin(oneItemSetup(46, 46, false));
    RoundingPlan plan;
    plan.n = 1;
    plan.halfWidth = 200;
    plan.unit = {1, 1, 1, 1, 1, 1, 1};
    plan.fixedTotal = false;
    plan.freeTotal = 1000;
    std::array<float, 7> y{};
    roundingSearch(plan, {123.7f}, scorer, y);
    EXPECT_EQ(scorer.scoredInSearch(), 324);  // 0 .. 323
    EXPECT_EQ(lines.evaluations, 324);
}

TEST(RoundingRules, FixedTotalLastItemTakesTheRest)
{
    RunHooks hooks;
    Pump pump(hooks);
    RunLines lines;
    Scorer scorer(lines, pump);
    ScoreSetup s;
    s.n = 2;
    s.rows[0].item = s.rows[1].item = true;
    s.rows[2].amount = 2.5f;
    s.design = {10, 0, 0, 0};
    s.factor = {1, 1, 1, 1};
    s.rows[0].content = {20, 0, 0, 0};
    scorer.begin(s);
    RoundingPlan plan;
    plan.n = 2;
    plan.halfWidth = 37;
    plan.unit = {5, 5, 1, 1, 1, 1, 1};
    plan.fixedTotal = true;
    plan.freeTotal = 1000 - 2.5f;
    std::array<float, 7> y{};
    roundingSearch(plan, {612.4f, 385.1f}, scorer, y);
    EXPECT_EQ(scorer.scoredInSearch(), 75);  // item 1 from 425 to 795 by 5
    EXPECT_EQ(y[0] + y[1], 997.5f);
    EXPECT_EQ(y[0], 500);
}

TEST(Scoring, RoundToOneDecimalMatchesTheNumberModule)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-2e6f, 2e6f);
    std::uniform_int_distribution<int> quarters(-400000, 400000);
    for (int i = 0; i < 200000; ++i) {
        const float v = (i % 2) ? wide(rng) : static_cast<float>(quarters(rng)) / 400.0f;
        ASSERT_EQ(round1(v), vb::Round(v, 1)) << v;
    }
    EXPECT_EQ(round1(150.25f), 150.2f);
    EXPECT_EQ(round1(150.75f), 150.8f);
    EXPECT_EQ(round1(0.35f), 0.3f);  // the float below 0.35 is no tie
    EXPECT_EQ(round1(3e9f), 3e9f);
}

TEST(Scoring, TolerancesOfOneNutrient)
{
    // One item of 1000 with 12.5 % of one nutrient: its content is exactly 12.5, so the
    // deviation is exactly 12.5 - design.
    struct Case {
        int nutrient;
        float design;
        bool meets;
    } cases[] = {
        {3, 12.25f, true},  {3, 12.75f, true},  {3, 12.24f, false}, {3, 12.76f, false},
        {0, 12.25f, true},  {0, 12.24f, false}, {0, 12.61f, false}, {0, 12.55f, true},
    };
    for (const Case& c : cases) {
        ScoreSetup s = oneItemSetup(0, 0, true);
        s.rows[0].content[c.nutrient] = 12.5f;
        s.design[c.nutrient] = c.design;
        Candidate cand;
        const float amount = 1000;
        scoreCandidate(s, &amount, cand);
        EXPECT_EQ(cand.meets, c.meets) << c.nutrient << " " << c.design << " d=" << cand.deviation[c.nutrient];
        EXPECT_EQ(cand.terms, 7);
        s.pricePriority = false;
        scoreCandidate(s, &amount, cand);
        EXPECT_FALSE(cand.meets);
    }
    Candidate zero;
    const float none = 0;
    scoreCandidate(oneItemSetup(46, 10, false), &none, zero);
    EXPECT_EQ(zero.deviation[0], -10);
    EXPECT_EQ(zero.price, 0);
}

namespace {

// Random rows (items anywhere among fixed rows of weight or of none), contents, prices,
// designs and loss factors, with price priority on in every other round.
ScoreSetup randomSetup(std::mt19937& rng, int round, int n)
{
    std::uniform_real_distribution<float> pct(0, 60), amt(0, 600);
    ScoreSetup s;
    s.n = n;
    int items = 0;
    for (int i = 0; i < 10; ++i) {
        s.rows[i].item = items < s.n && (rng() % 2 || 10 - i == s.n - items);
        if (s.rows[i].item)
            ++items;
        else
            s.rows[i].amount = rng() % 3 ? 0.0f : vb::Int(amt(rng));
        for (float& c : s.rows[i].content)
            c = vb::Round(pct(rng), 1);
        s.rows[i].price = vb::Int(amt(rng) * 5);
    }
    for (int j = 0; j < 4; ++j) {
        s.design[j] = rng() % 4 ? vb::Round(pct(rng) / 3, 1) : 0.0f;
        s.factor[j] = static_cast<float>(rng() % 5) / 100.0f + 1.0f;
    }
    s.pricePriority = round % 2;
    s.r = 1000.0f / static_cast<float>(500 + rng() % 3000);
    return s;
}

// The kernel's lanes against the single scoring of each lane's amounts, and its
// summary over the lanes.
template <class Amounts>
void expectLanesScoredAsSingles(const ScoreSetup& s, const BlockOut& out, int lanes, Amounts amounts, int round)
{
    float minError = std::numeric_limits<float>::infinity();
    float minPrice = minError;
    bool anyMeets = false;
    for (int l = 0; l < lanes; ++l) {
        float c[7] = {};
        amounts(l, c);
        Candidate cand;
        scoreCandidate(s, c, cand);
        ASSERT_EQ(std::memcmp(&cand.error, &out.error[l], sizeof(float)), 0) << round << " " << l;
        ASSERT_EQ(cand.meets, out.meets[l] != 0) << round << " " << l;
        if (s.pricePriority) {
            ASSERT_EQ(cand.price, out.price[l]) << round << " " << l;
        }
        minError = std::min(minError, cand.error);
        if (cand.meets) {
            anyMeets = true;
            minPrice = std::min(minPrice, cand.price);
        }
    }
    EXPECT_EQ(out.minError, minError) << round;
    EXPECT_EQ(out.anyMeets, anyMeets) << round;
    EXPECT_EQ(out.minMeetingPrice, minPrice) << round;
    EXPECT_FALSE(out.nonFinite) << round;
}

}  // namespace

TEST(Scoring, BlockKernelEqualsTheSingleScoring)
{
    talvenor::calc::testing::forEachKernelTarget([](KernelTarget) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> amt(0, 600);
        for (int round = 0; round < 300; ++round) {
            const ScoreSetup s = randomSetup(rng, round, 1 + round % 7);
            const BatchSetup b = makeBatchSetup(s);
            BlockIn in{};
            const int lanes = kVectorLanes * (1 + round % (kBlockLanes / kVectorLanes));
            for (int k = 0; k < 7; ++k)
                for (int l = 0; l < lanes; ++l)
                    in.c[k][l] = vb::Int(amt(rng)) + (l % 5 == 3 ? 0.5f : 0.0f) + (l % 7 == 1 ? 0.37f : 0.0f);
            if (round % 5 == 0)
                for (int k = 0; k < 7; ++k)
                    in.c[k][2] = 0;  // a mix of nothing in lane 2 when no fixed row weighs
            if (round % 3 == 0)
                for (int k = 0; k < 7; ++k)
                    in.c[k][5] = 4e7f;  // nutrient totals of whole numbers only, and beyond
            BlockOut out{};
            scoreBlock(b, in, lanes, out);
            expectLanesScoredAsSingles(s, out, lanes, [&](int l, float* c) {
                for (int k = 0; k < 7; ++k)
                    c[k] = in.c[k][l];
            }, round);
            if (HasFatalFailure())
                return;
        }
    });
}

// One item's amounts whose nutrient totals run over every binade of the floats from the
// smallest up to beyond 2^24, of both signs, in order, so that most vectors hold totals
// of one magnitude and some mix them; amounts next to the halfway points of the tenths
// the totals' hundredths are rounded to; and vectors of ordinary totals with a tiny one
// or a very large one among them. Each lane scores as the point scored alone.
TEST(Scoring, BlockKernelRoundsNutrientTotalsOfEveryMagnitudeAsTheSingleScoring)
{
    ScoreSetup s;
    s.n = 1;
    s.rows[0].item = true;
    s.rows[0].content = {1, 0.7f, 3, 0.1f};
    s.rows[0].price = 2000;
    s.design = {15, 10, 12, 5};
    s.factor = {1, 1.02f, 1, 1};
    s.pricePriority = true;
    const BatchSetup b = makeBatchSetup(s);
    auto fromBits = [](std::uint32_t bits) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    std::vector<float> amounts;
    for (float sign : {1.0f, -1.0f})
        for (std::uint32_t bits = 0; bits < 0x4c800000u; bits += 4093)  // up to 2^26
            amounts.push_back(sign * fromBits(bits));
    for (int k = 0; k < (1 << 21); k += 11) {  // totals whose tenth of a hundredth is k + 0.5
        const float halfway = 10.0f * static_cast<float>(k) + 5.0f;
        for (float x : {std::nextafter(std::nextafter(halfway, 0.0f), 0.0f), std::nextafter(halfway, 0.0f), halfway,
                        std::nextafter(halfway, 1e9f), std::nextafter(std::nextafter(halfway, 1e9f), 1e9f)})
            amounts.push_back(x);
    }
    for (float odd : {1e-40f, 5e-31f, 0x1p-100f, std::nextafter(0x1p-100f, 0.0f), 16777216.0f,
                      std::nextafter(16777216.0f, 0.0f), 4e7f, -0.0f})
        for (int l = 0; l < 64; ++l)
            amounts.push_back(l % 16 == 5 ? odd : 12.5f * static_cast<float>(l) + 0.3f);
    talvenor::calc::testing::forEachKernelTarget([&](KernelTarget) {
        for (std::size_t first = 0; first < amounts.size(); first += kBlockLanes) {
            const int points = static_cast<int>(std::min<std::size_t>(kBlockLanes, amounts.size() - first));
            const int lanes = (points + kVectorLanes - 1) / kVectorLanes * kVectorLanes;
            BlockIn in{};
            for (int l = 0; l < lanes; ++l)
                in.c[0][l] = amounts[first + static_cast<std::size_t>(std::min(l, points - 1))];
            BlockOut out{};
            scoreBlock(b, in, lanes, out);
            expectLanesScoredAsSingles(s, out, lanes, [&](int l, float* c) { c[0] = in.c[0][l]; },
                                       static_cast<int>(first));
            if (HasFatalFailure())
                return;
        }
    });
}

// A tile's lanes vary in three items (b, a and the rest after both), or with four items or
// more also in the item before b (d), its lanes then taking several values of it, each over
// rows of b and a; the other items keep the tile's amounts, and the rows before the first
// varying item are summed once. Each lane scores as the point scored alone.
void expectTileKernelScoresAsSingles(bool fourthRole)
{
    talvenor::calc::testing::forEachKernelTarget([fourthRole](KernelTarget) {
        std::mt19937 rng(fourthRole ? 13 : 12);
        std::uniform_real_distribution<float> amt(0, 600);
        for (int round = 0; round < (fourthRole ? 300 : 400); ++round) {
            const int n = fourthRole ? 4 + round % 4 : 2 + round % 6;
            const ScoreSetup s = randomSetup(rng, round, n);
            const KernelSetup k = kernelSetup(makeBatchSetup(s));
            // Distinct items in the roles, in any order (no b with two items).
            int items[7] = {0, 1, 2, 3, 4, 5, 6};
            std::shuffle(items, items + n, rng);
            TileRoles roles;
            roles.a = items[0];
            roles.last = items[1];
            roles.b = n >= 3 ? items[2] : -1;
            if (fourthRole)
                roles.d = items[3];
            float c[7];
            for (float& v : c)
                v = vb::Int(amt(rng)) + (rng() % 4 == 0 ? 0.25f : 0.0f);
            TileLanes in{};
            const int lanes = 1 + static_cast<int>(rng() % kBlockLanes);
            const float rest = vb::Int(amt(rng) * (fourthRole ? 3 : 2)) + (round % 3 == 0 ? 0.37f : 0.0f);
            in.rest = rest;
            for (int l = 0; l < lanes; ++l) {
                in.d[l] = fourthRole ? 20.0f * static_cast<float>(l / 27) : 0.0f;
                in.b[l] = roles.b < 0 ? 0.0f : 10.0f * static_cast<float>(fourthRole ? l / 9 % 3 : l / 9);
                in.a[l] = 7.0f * static_cast<float>(l % 9);
            }
            if (round % 5 == 0) {
                // Nothing of a and the last item in lane 0: the whole rest in d, b or a.
                in.a[0] = in.b[0] = in.d[0] = 0;
                (fourthRole ? in.d : roles.b >= 0 ? in.b : in.a)[0] = rest;
            }
            BlockOut out{};
            scoreKernelTile(k, roles, c, in, lanes, out);
            expectLanesScoredAsSingles(s, out, lanes, [&](int l, float* amounts) {
                for (int i = 0; i < n; ++i)
                    amounts[i] = c[i];
                if (roles.d >= 0)
                    amounts[roles.d] = in.d[l];
                if (roles.b >= 0)
                    amounts[roles.b] = in.b[l];
                amounts[roles.a] = in.a[l];
                amounts[roles.last] = ((rest - in.d[l]) - in.b[l]) - in.a[l];
            }, round);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    });
}

TEST(Scoring, TileKernelEqualsTheSingleScoring) { expectTileKernelScoresAsSingles(false); }

TEST(Scoring, TileKernelWithAFourthRoleEqualsTheSingleScoring) { expectTileKernelScoresAsSingles(true); }

TEST(Scoring, SelectionKeepsTheEarlierOfEqualCandidates)
{
    Selection sel;
    auto take = [&](float e, float p, bool meets) {
        const bool t = selects(sel, e, p, meets);
        if (t) {
            Candidate kept;
            kept.error = e;
            kept.price = p;
            sel.keep(kept);
        }
        return t;
    };
    EXPECT_TRUE(take(5, 100, false));   // the first always
    EXPECT_FALSE(take(5, 90, false));   // equal error
    EXPECT_TRUE(take(4, 90, false));
    EXPECT_TRUE(take(9, 200, true));    // meets: taken whatever its error
    EXPECT_TRUE(sel.priceRule);
    EXPECT_FALSE(take(0, 10, false));   // never again without meeting
    EXPECT_FALSE(take(1, 200, true));   // not cheaper
    EXPECT_TRUE(take(8, 150, true));
}

TEST(Scoring, DescriptionTexts)
{
    RunLines lines;
    Candidate c;
    c.error = 0.02f;
    c.terms = 5;
    c.price = 0.5f;
    c.deviation = {-0.001f, 0.009f, -0.123f, 0};
    c.npk = 0.29f;
    c.absSum = 0.133f;
    lines.evaluations = 17;
    describe(lines, c, false);
    EXPECT_EQ(lines.lines[2], QStringLiteral("误差:0.063 误差差值：0.063 养分差值和：0.13\r\n当前:17 优化:1 价格:.5###N差:-0.01"
                                             "###P差:0###K差:-0.13###有机质差:0###NPK差:0.29###是否符合价格优先条件:否"
                                             "###价格优先是否作用:否"));
    c.error = 0.005f;
    c.price = -0.5f;
    c.meets = true;
    lines.evaluations = 20;
    describe(lines, c, true);
    EXPECT_TRUE(lines.lines[2].startsWith(QStringLiteral("误差:0.032 误差差值：-0.031 养分差值和：0.13\r\n当前:20 优化:2 价格:-0.5")));
    EXPECT_TRUE(lines.lines[2].endsWith(QStringLiteral("###是否符合价格优先条件:是###价格优先是否作用:是")));
    EXPECT_TRUE(lines.lines[0].isEmpty());
}

TEST(RoundingUnits, EntriesAndPrompts)
{
    struct Case {
        const char* entry;
        UnitEntry::Kind kind;
        int value;
    } cases[] = {
        {"5", UnitEntry::Kind::Accept, 5},    {"5.0", UnitEntry::Kind::Accept, 5},
        {"12kg", UnitEntry::Kind::Accept, 12}, {"  7", UnitEntry::Kind::Accept, 7},
        {"2.5", UnitEntry::Kind::Invalid, 0},  {"0", UnitEntry::Kind::Invalid, 0},
        {"-3", UnitEntry::Kind::Invalid, 0},   {"abc", UnitEntry::Kind::Invalid, 0},
        {"1e300", UnitEntry::Kind::Invalid, 0}, {"", UnitEntry::Kind::Ignore, 0},
    };
    for (const Case& c : cases) {
        const UnitEntry e = checkRoundingEntry(QString::fromUtf8(c.entry));
        EXPECT_EQ(e.kind, c.kind) << c.entry;
        if (c.kind == UnitEntry::Kind::Accept) {
            EXPECT_EQ(e.value, c.value) << c.entry;
        }
        if (c.kind == UnitEntry::Kind::Invalid) {
            EXPECT_EQ(e.message, QStringLiteral("取整数应为自然数,请重新输入"));
        }
    }
    EXPECT_EQ(checkRoundingEntry(QStringLiteral("5"), true).kind, UnitEntry::Kind::Ignore);

    RoundingUnits units{1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(roundingPrompt(1, units), QStringLiteral("请输入第1项(1)取整数:"));
    EXPECT_EQ(roundingInputText(1, units), QStringLiteral("\r\r请输入第1项(1)取整数:"));
    units = {2, 2, 2, 2, 2, 3, 1};
    EXPECT_EQ(roundingPrompt(0, units), QStringLiteral("请输入全部(2)取整数:"));
    units = {3, 3, 3, 3, 3, 3, 1};
    EXPECT_EQ(roundingPrompt(0, units), QStringLiteral("请输入全部(3)取整数:"));
    storeRoundingUnit(0, 10, units);
    EXPECT_EQ(units, (RoundingUnits{10, 10, 10, 10, 10, 10, 10}));
    storeRoundingUnit(3, 5, units);
    EXPECT_EQ(units[2], 5);
    EXPECT_EQ(roundingPrompt(0, units), QStringLiteral("请输入全部取整数:"));
}

TEST(OptionsPanel, LookAndLists)
{
    const StripLook solver = stripLook(1);
    EXPECT_FALSE(solver.gridOptionsEnabled);
    EXPECT_EQ(solver.check4Colour, 0xC0C000u);
    EXPECT_EQ(solver.check3Colour, 0x808000u);
    EXPECT_EQ(solver.command2Back, 0xFFFFC0u);
    const StripLook grid = stripLook(0);
    EXPECT_TRUE(grid.gridOptionsEnabled);
    EXPECT_EQ(grid.check4Colour, 0x404040u);
    EXPECT_EQ(grid.command2Back, 0xE0E0E0u);
    const QStringList totals = totalItems();
    EXPECT_EQ(totals.size(), 22);
    EXPECT_EQ(totals.front(), QStringLiteral("500"));
    EXPECT_EQ(totals[15], QStringLiteral("2000"));
    EXPECT_EQ(totals.back(), QStringLiteral("8000"));
    EXPECT_EQ(precisionItems().size(), 5);
}
