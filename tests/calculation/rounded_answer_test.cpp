// The price answer of the outside solver once rounded to the units: the cheapest mix on the
// units that meets the tolerances, so it meets them wherever the grid search's rounded
// answer does and costs no more; when nothing meets, it is reported as the linear optimum's
// rounding left it.
#include "calc_sheets.h"
#include "plant_sheets.h"
#include "searched_sheets.h"

#include "calculation/cheapest_rounded_mix.h"
#include "calculation/engine.h"
#include "calculation/solver_method.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

const QString kModels = QStringLiteral(TALVENOR_SOURCE_DIR "/models");
const QString kPrice = QStringLiteral("新版价格");
constexpr std::uint32_t kSeed = 31;  // the benchmark's
// A sheet of the benchmark's sample and its rounding unit on which the price model has no
// answer while the grid search's rounded answer meets the tolerances.
constexpr std::pair<int, double> kNoPriceAnswer{375, 10};

class RoundedAnswer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { searchRoundedAnswer = true; }
    PriceAnswer answer(const SheetInput& in, double unit, bool solver)
    {
        return priceAnswer(in, unit, solver, kModels, dir.path());
    }
    // Plant sheet number `index` of the benchmark's fixed-seed sample.
    static SheetInput plantSheet(int index)
    {
        PlantSheets sheets(kSeed);
        SheetInput in;
        for (int i = 0; i <= index; ++i)
            in = sheets.next();
        return in;
    }
    // The outside solver on the project's own model files.
    static SolverOutcome solveWithOurModels(const SolverInput& si)
    {
        SolverInput local = si;
        local.modelDir = kModels;
        return runOutsideSolver(local);
    }
    static RunResult runEngine(const SheetInput& in)
    {
        CalculationEngine engine;
        RecordingHooks hooks;
        return engine.run(in, hooks);
    }
    static void expectSameRun(const RunResult& with, const RunResult& without)
    {
        EXPECT_EQ(with.end, without.end);
        EXPECT_EQ(with.shuliang, without.shuliang);
        EXPECT_EQ(with.totals, without.totals);
        EXPECT_EQ(with.actual, without.actual);
        EXPECT_EQ(with.resultLines, without.resultLines);
        EXPECT_EQ(with.evaluations, without.evaluations);
        EXPECT_EQ(with.descriptions, without.descriptions);
        EXPECT_EQ(with.label6, without.label6);
    }
    QTemporaryDir dir;
};

// A sample of the benchmark's plant sheets at the coarse units: its first sheets and those
// on which, at unit 5 or 10, the linear optimum's rounded neighbourhood alone misses the
// tolerances or costs more than the grid search's answer, or the price model has no answer,
// or the search for the cheapest rounded mix takes longest. Wherever the grid search's
// rounded answer meets the tolerances, the solver's meets them too and costs no more; it
// is the cheapest mix on the units that meets them.
TEST_F(RoundedAnswer, MeetsAndCostsNoMoreWhereverTheGridSearchMeetsOnPlantSheets)
{
    std::vector<int> sample;
    for (int i = 0; i < 20; ++i)
        sample.push_back(i);
    for (int i : {43, 126, 183, 184, 360, 375, 388, 894, 928, 1133, 1439, 1542, 1700, 1842, 2007})
        sample.push_back(i);
    int gridMeets = 0, improvedBySearchingOn = 0;
    for (double unit : {5.0, 10.0}) {
        for (int i : sample) {
            const SheetInput in = plantSheet(i);
            SCOPED_TRACE("unit " + std::to_string(unit) + " sheet " + std::to_string(i));
            const PriceAnswer solver = answer(in, unit, true);
            ASSERT_TRUE(solver.finished);
            const Searched s = searchedOf(in, unit);
            RecordingHooks hooks;
            Pump pump(hooks);
            const CheapestRoundedMix cheapest =
                cheapestRoundedMix(s.real, s.plan, s.total, pump, std::numeric_limits<double>::infinity());
            if (cheapest.found) {
                // That mix, or one as cheap from the rounding search's window around it.
                EXPECT_TRUE(solver.meets);
                EXPECT_LE(solver.price, cheapest.scored.price);
            }
            const PriceAnswer grid = answer(in, unit, false);
            if (!grid.meets)
                continue;
            ++gridMeets;
            EXPECT_TRUE(solver.meets);
            EXPECT_LE(solver.price, grid.price);
            searchRoundedAnswer = false;
            const PriceAnswer without = answer(in, unit, true);
            searchRoundedAnswer = true;
            improvedBySearchingOn += !without.meets || without.price > solver.price * 1.003 ? 1 : 0;
        }
    }
    EXPECT_GE(gridMeets, 30);
    EXPECT_GE(improvedBySearchingOn, 10);  // the sample holds the sheets that need the search
}

// A plant sheet on which the price model finds no mix within its tolerances kept inside
// their ends (and its total range), while the grid search's rounded answer meets them: the
// cheapest mix on the units that meets them is the answer, at no more than the grid
// search's price, where without the search the nutrient model answers.
TEST_F(RoundedAnswer, WhereThePriceModelHasNoAnswerTheCheapestRoundedMixIs)
{
    const auto [index, unit] = kNoPriceAnswer;
    const PriceAnswer grid = answer(plantSheet(index), unit, false);
    ASSERT_TRUE(grid.meets);

    std::vector<QString> modes;
    SheetInput run = plantSheet(index);
    run.quzhengshu.fill(unit);
    run.check5 = 1;
    run.programDir = dir.path();
    run.solver = [&](const SolverInput& si) {
        modes.push_back(si.mode);
        return solveWithOurModels(si);
    };
    searchRoundedAnswer = false;
    const PriceAnswer nutrient = judged(run, runEngine(run));
    searchRoundedAnswer = true;
    EXPECT_EQ(modes, (std::vector<QString>{kPrice, QStringLiteral("新版价格变养分")}));
    modes.clear();
    const RunResult r = runEngine(run);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(modes, std::vector<QString>{kPrice});
    EXPECT_TRUE(r.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是"))) << r.resultLines[2].toStdString();
    const PriceAnswer solver = judged(run, r);
    ASSERT_TRUE(solver.meets);
    EXPECT_LE(solver.price, grid.price);
    if (nutrient.meets) {
        EXPECT_LE(solver.price, nutrient.price);
    }
}

// A price model without an answer, and no mix on the units that meets the tolerances: the
// nutrient model is taken, and the run ends as it did without the search.
TEST_F(RoundedAnswer, WithoutAPriceAnswerOrARoundedMixThatMeetsTheNutrientModelIsTaken)
{
    // Urea, MAP and potassium chloride cannot reach 30 % N beside 15 % each of the others.
    SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2200, true}, {0, 11, 44, 0, 0, 3300, true}, {0, 0, 0, 60, 0, 2800, true}},
                              {30.1, 15.1, 15.1, 0});
    in.check3 = 1;
    in.check4 = 1;
    in.check5 = 1;
    in.quzhengshu.fill(5);
    in.programDir = dir.path();
    std::vector<QString> modes;
    in.solver = [&](const SolverInput& si) {
        modes.push_back(si.mode);
        return solveWithOurModels(si);
    };
    const RunResult with = runEngine(in);
    const std::vector<QString> bothModels{kPrice, QStringLiteral("新版价格变养分")};
    EXPECT_EQ(modes, bothModels);
    searchRoundedAnswer = false;
    modes.clear();
    const RunResult without = runEngine(in);
    EXPECT_EQ(modes, bothModels);
    ASSERT_EQ(with.end, RunEnd::Finished);
    EXPECT_FALSE(with.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是")));
    expectSameRun(with, without);
}

// A price answer whose rounding misses the tolerances where no mix on the units meets them
// (every amount of MAP in steps of 50 kg puts P2O5 more than 0.25 away from 15.1): the
// run reports exactly what it reported without the search.
TEST_F(RoundedAnswer, WhenNothingMeetsTheAnswerIsReportedAsBefore)
{
    SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2200, true},
                               {0, 11, 44, 0, 0, 3300, true},
                               {0, 0, 0, 60, 0, 2800, true},
                               {0, 0, 0, 0, 0, 200, true}},
                              {15.1, 15.1, 15.1, 0});
    in.check3 = 1;
    in.check4 = 1;
    in.check5 = 1;
    in.quzhengshu.fill(50);
    in.programDir = dir.path();
    int solverCalls = 0;
    in.solver = [&](const SolverInput& si) {
        ++solverCalls;
        const SolverOutcome out = solveWithOurModels(si);
        EXPECT_EQ(out.kind, SolverOutcome::Kind::Accepted);
        return out;
    };
    const RunResult with = runEngine(in);
    EXPECT_EQ(solverCalls, 1);
    searchRoundedAnswer = false;
    const RunResult without = runEngine(in);
    EXPECT_EQ(solverCalls, 2);
    ASSERT_EQ(with.end, RunEnd::Finished);
    EXPECT_FALSE(with.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是")));
    expectSameRun(with, without);
}

// Seven items with a design content below 0, as the lab panel writes it for a standard
// without that nutrient: the nutrient is not designed, as the scoring does not count it.
// The price model's answer is taken, meets the tolerances and costs within 1 % of the
// grid search's.
TEST_F(RoundedAnswer, SevenItemsWithADesignBelowZeroGiveThePriceAnswer)
{
    const std::vector<RowSpec> rows = {
        {0, 46, 0, 0, 0, 2200, true},  {0, 21, 0, 0, 0, 1050, true},   {0, 11, 44, 0, 0, 3300, true},
        {0, 18, 46, 0, 0, 3800, true}, {0, 0, 0, 60, 0, 2800, true},   {0, 0, 0, 50, 0, 3700, true},
        {0, 0, 0, 0, 0, 200, true},
    };
    struct Case {
        const char* name;
        std::array<double, 4> design;
    } cases[] = {
        {"14.1-16.1-15.1, organic matter -1", {14.1, 16.1, 15.1, -1}},
        {"20.1-20.1-(-0.5)", {20.1, 20.1, -0.5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetInput in = makeSheet(rows, c.design);
        in.combo1 = QStringLiteral("1000");
        in.check3 = 1;
        in.check4 = 1;
        QString firstMode;
        SolverOutcome::Kind firstKind = SolverOutcome::Kind::Failure;
        int calls = 0;
        SheetInput solverIn = in;
        solverIn.check5 = 1;
        solverIn.programDir = dir.path();
        solverIn.solver = [&](const SolverInput& si) {
            const SolverOutcome out = solveWithOurModels(si);
            if (calls++ == 0) {
                firstMode = si.mode;
                firstKind = out.kind;
            }
            return out;
        };
        const RunResult r = runEngine(solverIn);
        ASSERT_EQ(r.end, RunEnd::Finished);
        EXPECT_EQ(firstMode, kPrice);
        EXPECT_EQ(firstKind, SolverOutcome::Kind::Accepted);
        EXPECT_TRUE(r.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是"))) << r.resultLines[2].toStdString();

        const PriceAnswer solver = answer(in, 1, true);
        // The grid search in its exact mode, whose finer grid meets the tolerances here.
        SheetInput exact = in;
        exact.check2 = 1;
        exact.combo2 = QStringLiteral("5");
        const PriceAnswer grid = answer(exact, 1, false);
        ASSERT_TRUE(solver.meets);
        ASSERT_TRUE(grid.meets);
        EXPECT_LE(solver.price, grid.price * 1.01);
    }
}

}  // namespace
