// The price answer of the outside solver once rounded to the units: it meets the
// tolerances wherever the grid search's rounded answer does, and costs no more than 0.5 %
// above it; when nothing meets, it is reported as the linear optimum's rounding left it.
#include "calc_sheets.h"
#include "plant_sheets.h"

#include "calculation/engine.h"
#include "calculation/solver_method.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

const QString kModels = QStringLiteral(TALVENOR_SOURCE_DIR "/models");
const QString kPrice = QStringLiteral("新版价格");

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
        PlantSheets sheets(23);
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
    QTemporaryDir dir;
};

// A fixed-seed sample of the benchmark's plant sheets at the coarse units, where the
// linear optimum's rounded neighbourhood alone has missed the tolerances.
TEST_F(RoundedAnswer, MeetsWhereverTheGridSearchMeetsOnPlantSheets)
{
    int gridMeets = 0, missedWithoutSearchingOn = 0;
    for (double unit : {5.0, 10.0}) {
        PlantSheets sheets(23);
        for (int i = 0; i < 30; ++i) {
            const SheetInput in = sheets.next();
            SCOPED_TRACE("unit " + std::to_string(unit) + " sheet " + std::to_string(i));
            const PriceAnswer grid = answer(in, unit, false);
            if (!grid.meets)
                continue;
            ++gridMeets;
            searchRoundedAnswer = false;
            missedWithoutSearchingOn += answer(in, unit, true).meets ? 0 : 1;
            searchRoundedAnswer = true;
            const PriceAnswer solver = answer(in, unit, true);
            ASSERT_TRUE(solver.finished);
            EXPECT_TRUE(solver.meets);
            EXPECT_LE(solver.price, grid.price * 1.005);
        }
    }
    EXPECT_GE(gridMeets, 20);
    EXPECT_GE(missedWithoutSearchingOn, 2);  // the sample holds the sheets that need it
}

// A free total of 500 with a fixed row of filler, at a unit of 5: no mix meets within the
// models' batch totals of 900 .. 1100 per 1000, while the grid search's rounding carries
// its batch well below 900 and meets there. The price model, solved again over the totals
// that rounding reaches, meets too and costs no more, without the nutrient model.
TEST_F(RoundedAnswer, MeetsWhereTheGridSearchsRoundingCarriesTheBatchBeyondTheModelsRange)
{
    SheetInput in = plantSheet(863);
    ASSERT_EQ(in.combo1, QStringLiteral("500"));
    ASSERT_NE(in.check3, 1);
    const double unit = 5;
    const PriceAnswer grid = answer(in, unit, false);
    ASSERT_TRUE(grid.meets);
    searchRoundedAnswer = false;
    EXPECT_FALSE(answer(in, unit, true).meets);
    searchRoundedAnswer = true;

    std::vector<SolverInput> calls;
    SheetInput run = in;
    run.quzhengshu.fill(unit);
    run.check5 = 1;
    run.programDir = dir.path();
    run.solver = [&](const SolverInput& si) {
        calls.push_back(si);
        return solveWithOurModels(si);
    };
    const RunResult r = runEngine(run);
    ASSERT_EQ(r.end, RunEnd::Finished);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].highestTotal, 0);  // first within the run's own range
    EXPECT_LT(calls[1].lowestTotal, 900);
    EXPECT_GE(calls[1].highestTotal, 1100);
    for (const SolverInput& si : calls)
        EXPECT_EQ(si.mode, kPrice);
    EXPECT_TRUE(r.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是"))) << r.resultLines[2].toStdString();

    const PriceAnswer solver = answer(in, unit, true);
    ASSERT_TRUE(solver.meets);
    EXPECT_LE(solver.price, grid.price * 1.005);
}

// A price answer over the wider range whose rounding misses, and no integer programme
// that helps: the nutrient model is taken, and the run ends as it did without the search.
TEST_F(RoundedAnswer, AWiderRangeAnswerThatMissesGivesWayToTheNutrientModel)
{
    SheetInput in = plantSheet(863);
    in.quzhengshu.fill(5);
    in.check5 = 1;
    in.programDir = dir.path();
    std::vector<QString> modes;
    in.solver = [&](const SolverInput& si) {
        modes.push_back(si.mode + (si.highestTotal > 0 ? QStringLiteral(" wide") : QString()));
        SolverOutcome out = solveWithOurModels(si);
        if (si.mode == kPrice && si.highestTotal > 0) {
            const bool stepped = std::any_of(si.step.begin(), si.step.end(), [](double s) { return s > 0; });
            out.kind = stepped ? SolverOutcome::Kind::Fallback : SolverOutcome::Kind::Accepted;
            out.x.fill(0);  // an answer whose rounded neighbourhood misses
        }
        return out;
    };
    RunResult with, without;
    with = runEngine(in);
    const QString nutrient = QStringLiteral("新版价格变养分");
    EXPECT_EQ(modes, (std::vector<QString>{kPrice, kPrice + " wide", kPrice + " wide", nutrient}));
    searchRoundedAnswer = false;
    modes.clear();
    without = runEngine(in);
    EXPECT_EQ(modes, (std::vector<QString>{kPrice, nutrient}));
    ASSERT_EQ(with.end, RunEnd::Finished);
    EXPECT_EQ(with.shuliang, without.shuliang);
    EXPECT_EQ(with.totals, without.totals);
    EXPECT_EQ(with.resultLines, without.resultLines);
    EXPECT_EQ(with.evaluations, without.evaluations);
    EXPECT_EQ(with.label6, without.label6);
}

// A run on which the linear optimum's rounding misses and the integer programme on the
// units finds nothing either: the run reports exactly what it reported without it.
TEST_F(RoundedAnswer, WhenNothingMeetsTheAnswerIsReportedAsBefore)
{
    SheetInput in = plantSheet(257);
    in.quzhengshu.fill(10);
    in.check5 = 1;
    in.programDir = dir.path();
    int solverCalls = 0;
    in.solver = [&](const SolverInput& si) {
        ++solverCalls;
        return solveWithOurModels(si);
    };
    RunResult with, without;
    with = runEngine(in);
    ASSERT_EQ(solverCalls, 2);  // the linear programme, then the integer one
    searchRoundedAnswer = false;
    without = runEngine(in);
    ASSERT_EQ(solverCalls, 3);
    ASSERT_EQ(with.end, RunEnd::Finished);
    EXPECT_FALSE(with.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是")));
    EXPECT_EQ(with.shuliang, without.shuliang);
    EXPECT_EQ(with.totals, without.totals);
    EXPECT_EQ(with.actual, without.actual);
    EXPECT_EQ(with.resultLines, without.resultLines);
    EXPECT_EQ(with.evaluations, without.evaluations);
    EXPECT_EQ(with.descriptions, without.descriptions);
    EXPECT_EQ(with.label6, without.label6);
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
