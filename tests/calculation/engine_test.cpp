// Whole runs of the calculation on small sheets whose results are known by hand, and
// the run's checks, stop, faults and report.
#include "calc_sheets.h"

#include "calculation/engine.h"
#include "calculation/search.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cfenv>
#include <chrono>
#include <limits>
#include <vector>

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

namespace {

SolverOutcome noSolver(const SolverInput&) { return {}; }

// Urea (46 % N at 2000) ticked alone, for an N design of 46.
SheetInput urea() { return makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {46, 0, 0, 0}); }

// Urea (46 % N at 2000) and a phosphate (46 % P2O5 at 3000), both ticked.
SheetInput ureaAndPhosphate(std::array<double, 4> design = {23, 23, 0, 0})
{
    return makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 3000, true}}, design);
}

// 500 of urea and 500 of a phosphate (46 % P2O5), both at 2000 and neither ticked.
SheetInput halvesUntouched()
{
    return makeSheet({{500, 46, 0, 0, 0, 2000}, {500, 0, 46, 0, 0, 2000}}, {23, 23, 0, 0});
}

// The result line of a mix that hits its design exactly: error and every difference 0.
QString exactLine(int current, int optimised, int price, bool meets, bool priceRule)
{
    const auto yesNo = [](bool v) { return v ? QStringLiteral("是") : QStringLiteral("否"); };
    return QStringLiteral("误差:0 误差差值：0 养分差值和：0\r\n当前:%1 优化:%2 价格:%3###N差:0###P差:0###K差:0"
                          "###有机质差:0###NPK差:0###是否符合价格优先条件:%4###价格优先是否作用:%5")
        .arg(QString::number(current), QString::number(optimised), QString::number(price), yesNo(meets),
             yesNo(priceRule));
}

RunResult runSheet(SheetInput in, RunHooks* hooks = nullptr)
{
    CalculationEngine engine;
    RecordingHooks local;
    return engine.run(in, hooks ? *hooks : local);
}

}  // namespace

TEST(CalculationRun, TotalIsCutToItsWholePartAndChecked)
{
    struct Case {
        const char* typed;
        const char* normalised;
        bool refused;
    } cases[] = {
        {"999.9", "999", false}, {"9.99", "9", true},    {"99999.7", "99999", false},
        {"100000", "100000", true}, {"", "0", true},    {"abc", "0", true},
        {"-3.5", "-4", true},      {" 1000", "1000", false},
    };
    for (const Case& c : cases) {
        SheetInput in = urea();
        in.combo1 = QString::fromUtf8(c.typed);
        RecordingHooks hooks;
        const RunResult r = runSheet(in, &hooks);
        EXPECT_EQ(r.combo1, QString::fromUtf8(c.normalised)) << c.typed;
        if (c.refused) {
            EXPECT_EQ(r.end, RunEnd::Refused) << c.typed;
            EXPECT_EQ(r.message, QStringLiteral("总量必须在 10-99999 之间，请重新输入！"));
            EXPECT_TRUE(r.focusCombo1);
            EXPECT_EQ(hooks.busyBegins, 0);
        } else {
            EXPECT_EQ(r.end, RunEnd::Finished) << c.typed;
        }
    }
}

TEST(CalculationRun, EightTickedRowsAreRefusedBeforeThePanelShows)
{
    SheetInput in = makeSheet({}, {15, 15, 15, 0});
    for (int i = 0; i < 8; ++i)
        in.sheet.Check1[i] = 1;
    RecordingHooks hooks;
    const RunResult r = runSheet(in, &hooks);
    EXPECT_EQ(r.end, RunEnd::Refused);
    EXPECT_EQ(r.message, QStringLiteral("选择项数不能超过 7 项，请重新选择!"));
    EXPECT_EQ(hooks.busyBegins, 0);
    EXPECT_EQ(hooks.pumps, 0);
}

// One item of urea for an N design of 46 with a fixed total: one grid point of 1000 per
// 1000, one rounding candidate of exactly the total.
TEST(CalculationRun, OneItemFixedTotal)
{
    SheetInput in = urea();
    in.check4 = 0;
    RecordingHooks hooks;
    const RunResult r = runSheet(in, &hooks);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("1000"));
    EXPECT_EQ(r.gridPoints, 1);
    EXPECT_EQ(r.evaluations, 2);
    EXPECT_EQ(r.descriptions, 2);
    EXPECT_EQ(r.resultLines[2], exactLine(2, 2, 2000, false, false));
    EXPECT_EQ(r.wucha[2], QStringLiteral("误差:0 误差差值：0 养分差值和：0\r\n总次数:2 当前:2 优化:2 价格:2000"));
    EXPECT_EQ(r.totals[0], QStringLiteral("1000"));
    EXPECT_EQ(r.totals[1], QStringLiteral("460"));
    EXPECT_EQ(r.totals[8], QStringLiteral("2000"));
    EXPECT_EQ(r.actual[0], QStringLiteral("46"));
    EXPECT_EQ(r.actual[7], QStringLiteral("2000"));
    EXPECT_EQ(r.label6[0], QStringLiteral("结果"));
    EXPECT_EQ(r.label6[7], QStringLiteral("价格优先是否作用:否"));
    EXPECT_EQ(r.label6Colour[7], kRed);
    EXPECT_EQ(r.label6Colour[1], kGreen);
    EXPECT_EQ(hooks.line0, QStringLiteral("正在计算，请等待...(按Esc键停止计算)"));
    EXPECT_EQ(hooks.line1, QStringLiteral("正在计算预计剩余时间..."));
    EXPECT_TRUE(hooks.stopEnabled);
    EXPECT_EQ(hooks.lastProgress, QStringLiteral("计算完毕,正在进行取整..."));
    EXPECT_EQ(hooks.busyBegins, 1);
    EXPECT_EQ(hooks.busyEnds, 1);
}

// The same sheet with price priority: the single point meets the tolerances, so the price
// rule is in force for both searches and every label is green.
TEST(CalculationRun, OneItemFixedTotalWithPricePriority)
{
    SheetInput in = urea();
    in.check4 = 1;
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("1000"));
    EXPECT_EQ(r.resultLines[2], exactLine(2, 2, 2000, true, true));
    EXPECT_EQ(r.resultLines[1], exactLine(1, 1, 2000, true, true));
    EXPECT_TRUE(r.resultLines[0].isEmpty());
    EXPECT_TRUE(r.wucha[0].isEmpty());
    EXPECT_EQ(r.wucha[1], QStringLiteral("误差:0 误差差值：0 养分差值和：0\r\n总次数:2 当前:1 优化:1 价格:2000"));
    EXPECT_EQ(r.label6[6], QStringLiteral("是否符合价格优先条件:是"));
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(r.label6Colour[std::size_t(k)], kGreen) << k;
}

TEST(CalculationRun, OneItemFreeTotalScoresSevenGridPoints)
{
    SheetInput in = urea();
    in.check3 = 0;
    in.check4 = 0;
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.gridPoints, 7);
    EXPECT_EQ(r.countedPoints, 7);
    // The window of whole units around the best amount: 401 candidates.
    EXPECT_EQ(r.evaluations, 7 + 401);
    // Urea alone is 46 % N in any amount: every point scores 0, so the first one stays,
    // the total 900 of the first pass, and of its window 700 .. 1100 the first, 700.
    EXPECT_EQ(r.shuliang[0], QStringLiteral("700"));
    EXPECT_EQ(r.descriptions, 2);
    EXPECT_EQ(r.resultLines[2], exactLine(8, 2, 2000, false, false));
    EXPECT_EQ(r.totals[0], QStringLiteral("700"));
    EXPECT_EQ(r.totals[1], QStringLiteral("322"));
}

// The same two items with price priority. Pass 1 improves from urea 0 to 490 (50 times)
// and then meets the tolerances at 500, which puts the price rule in force; pass 2 meets
// again at 500 at the same price, which is not cheaper. In the rounding window 463 .. 537
// urea improves from 463 to 494 (32 times), meets at 495 (deviations -0.23 and 0.23), and
// every further urea up to 505 meets at a price lower by 1 (10 more); from 506 on the
// deviations are 0.28 and nothing is taken. The deviations of 505 are the Singles just
// below 0.23, shown floored as 0.22 and -0.23; the line before it, at 504, had 0.114.
TEST(CalculationRun, TwoItemsWithPricePriorityWorkedByHand)
{
    SheetInput in = ureaAndPhosphate();
    in.check4 = 1;
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("505"));
    EXPECT_EQ(r.shuliang[1], QStringLiteral("495"));
    EXPECT_EQ(r.evaluations, 102 + 75);
    EXPECT_EQ(r.descriptions, 51 + 43);
    EXPECT_EQ(r.resultLines[2],
              QStringLiteral("误差:0.145 误差差值：0.031 养分差值和：0.46\r\n当前:145 优化:94 价格:2495###N差:0.22"
                             "###P差:-0.23###K差:0###有机质差:0###NPK差:0###是否符合价格优先条件:是"
                             "###价格优先是否作用:是"));
    EXPECT_TRUE(r.resultLines[1].startsWith(QStringLiteral("误差:0.114 误差差值：0.025 养分差值和：0.36\r\n当前:144 优化:93 价格:2496###")))
        << r.resultLines[1].toStdString();
    EXPECT_EQ(r.totals[8], QStringLiteral("2495"));
}

// Without any design content every mix scores 0 over the 3 terms of the NPK weight.
// Price priority off: the first point of each search stays (urea 0 in pass 1, and 0 in
// its window 0 .. 37). On: every point meets and the cheapest is kept: pass 1 gets
// cheaper at every one of its 51 points, pass 2 starts with urea taking all 1000 (52nd);
// the window 963 .. 1037 has 38 candidates whose phosphate is not negative, each cheaper.
TEST(CalculationRun, NoDesignContentKeepsTheFirstOrTheCheapestMix)
{
    struct Case {
        int pricePriority;
        const char* urea;
        const char* phosphate;
        int descriptions;
        QString line;
    } cases[] = {
        {0, "0", "1000", 2, exactLine(103, 2, 3000, false, false)},
        {1, "1000", "0", 52 + 38, exactLine(140, 90, 2000, true, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pricePriority);
        SheetInput in = ureaAndPhosphate({0, 0, 0, 0});
        in.check4 = c.pricePriority;
        const RunResult r = runSheet(in);
        ASSERT_EQ(r.end, RunEnd::Finished);
        EXPECT_EQ(r.shuliang[0], QString::fromUtf8(c.urea));
        EXPECT_EQ(r.shuliang[1], QString::fromUtf8(c.phosphate));
        EXPECT_EQ(r.gridPoints, 102);
        EXPECT_EQ(r.evaluations, 102 + 38);
        EXPECT_EQ(r.descriptions, c.descriptions);
        EXPECT_EQ(r.resultLines[2], c.line);
    }
}

// Urea and a phosphate for 20-20-0 in a batch of 500 with 50 of filler, fixed total,
// unit 5. Per 1000 (r = 2) the filler weighs 100 and the items share 900; both limits are
// 1000 x 20 / 46 = 434.8, raised to 480, and the steps 480 / 200 x 2 x 2 = 9.6, cut to 9.
// Pass 1 walks urea 0, 9, .., 477 (54 points) and improves up to 450, where both
// deviations are 0.7 (the NPK sum is 1.4 at every point); pass 2 (54 points) meets 450
// again, which is no improvement. Back in real units 225 and 225; the window of urea is
// 40 .. 410 by 5 (75 candidates), the phosphate takes 450 minus urea, and the improvements
// run from 40 to 225: 38 of them, the last one the 146th candidate of the run.
// E = 0.49 + 0.49 + 3 x 1.96 = 6.86 over 5 terms: sqrt(1.372) = 1.171; the candidate
// before it (urea 220: deviations 0.24 and 1.16) had sqrt(7.2832 / 5) = 1.207.
TEST(CalculationRun, TwoItemsWithFillerInAHalfBatchWorkedByHand)
{
    SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 3000, true}, {50, 0, 0, 0, 0, 0}},
                              {20, 20, 0, 0});
    in.combo1 = QStringLiteral("500");
    in.check4 = 0;
    in.quzhengshu = {5, 5, 1, 1, 1, 1, 1};
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.gridPoints, 108);
    EXPECT_EQ(r.countedPoints, 108);
    EXPECT_EQ(r.evaluations, 108 + 75);
    EXPECT_EQ(r.descriptions, 51 + 38);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("225"));
    EXPECT_EQ(r.shuliang[1], QStringLiteral("225"));
    EXPECT_TRUE(r.shuliang[2].isEmpty());
    EXPECT_EQ(r.resultLines[2],
              QStringLiteral("误差:1.171 误差差值：-0.036 养分差值和：1.4\r\n当前:146 优化:89 价格:2250###N差:0.7"
                             "###P差:0.7###K差:0###有机质差:0###NPK差:1.4###是否符合价格优先条件:否"
                             "###价格优先是否作用:否"));
    EXPECT_TRUE(r.resultLines[1].startsWith(QStringLiteral("误差:1.207 "))) << r.resultLines[1].toStdString();
    EXPECT_EQ(r.totals, (std::array<QString, 9>{"500", "103.5", "103.5", "0", "0", "0", "0", "0", "1125"}));
    EXPECT_EQ(r.actual, (std::array<QString, 8>{"20.7", "20.7", "0", "0", "0", "0", "0", "2250"}));
}

// Urea and a phosphate of 46 % each for a 23-23-0 design (two items, fixed total):
// pass 1 walks urea 0..500 by 10 and every point improves (51 descriptions), pass 2
// never beats the exact 500/500; the rounding walks urea 463..537 and improves up to 500.
TEST(CalculationRun, TwoItemsWorkedByHand)
{
    SheetInput in = ureaAndPhosphate();
    in.check4 = 0;
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("500"));
    EXPECT_EQ(r.shuliang[1], QStringLiteral("500"));
    EXPECT_EQ(r.gridPoints, 102);
    EXPECT_EQ(r.evaluations, 102 + 75);
    EXPECT_EQ(r.descriptions, 51 + 38);
    EXPECT_TRUE(r.resultLines[2].startsWith(
        QStringLiteral("误差:0 误差差值：-0.032 养分差值和：0\r\n当前:140 优化:89 价格:2500###N差:0###P差:0")))
        << r.resultLines[2].toStdString();
    EXPECT_EQ(r.totals[0], QStringLiteral("1000"));
    EXPECT_EQ(r.totals[1], QStringLiteral("230"));
    EXPECT_EQ(r.totals[2], QStringLiteral("230"));
    EXPECT_EQ(r.totals[3], QStringLiteral("0"));
    EXPECT_EQ(r.actual[0], QStringLiteral("23"));
    EXPECT_EQ(r.actual[1], QStringLiteral("23"));
    EXPECT_EQ(r.actual[2], QStringLiteral("0"));
    EXPECT_EQ(r.totals[8], QStringLiteral("2500"));
}

// One item of 5 % organic matter for a design of 4.8 with a loss of 9 %: the product holds
// 0.91 x 5 = 4.55, exactly 0.25 below the design, which meets the tolerance. The
// deviation is shown as -0.25 (not -0.26) and the price rule is in force in both searches.
// E = 0.0625 over 1 + 6 terms: sqrt(0.0625 / 7) = 0.094.
TEST(CalculationRun, OneItemWithALossRateMeetsAtTheBound)
{
    SheetInput in = makeSheet({{0, 0, 0, 0, 5, 1000, true}}, {0, 0, 0, 4.8}, {0, 0, 0, -9});
    in.check4 = 1;
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.shuliang[0], QStringLiteral("1000"));
    const QString tail = QStringLiteral(" 价格:1000###N差:0###P差:0###K差:0###有机质差:-0.25###NPK差:0"
                                        "###是否符合价格优先条件:是###价格优先是否作用:是");
    EXPECT_EQ(r.resultLines[1],
              QStringLiteral("误差:0.094 误差差值：0.094 养分差值和：0.25\r\n当前:1 优化:1") + tail);
    EXPECT_EQ(r.resultLines[2], QStringLiteral("误差:0.094 误差差值：0 养分差值和：0.25\r\n当前:2 优化:2") + tail);
    EXPECT_EQ(r.label6Colour[4], kGreen);
    EXPECT_EQ(r.totals[4], QStringLiteral("50"));
    EXPECT_EQ(r.actual[3], QStringLiteral("5"));
}

TEST(CalculationRun, NoTickedRowScoresTheSheetAsItStands)
{
    SheetInput in = halvesUntouched();
    in.check5 = 1;  // the solver is chosen but never called without items
    in.solver = [](const SolverInput&) -> SolverOutcome {
        ADD_FAILURE() << "solver called";
        return {};
    };
    RecordingHooks hooks;
    const RunResult r = runSheet(in, &hooks);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.evaluations, 1);
    EXPECT_EQ(r.totals[0], QStringLiteral("1000"));
    EXPECT_TRUE(r.resultLines[2].startsWith(QStringLiteral("误差:0 误差差值：0")));
    EXPECT_TRUE(r.resultLines[0].isEmpty());
    EXPECT_FALSE(hooks.stopEnabled);
    EXPECT_EQ(hooks.line0, QStringLiteral("正在计算，请等待..."));
}

// Without ticked rows the sheet is written back before it is scored; a stop request seen
// by that scoring ends the run with the write-back on the sheet and no report.
TEST(CalculationRun, StopAtTheScoringOfTheSheetKeepsTheWriteBack)
{
    SheetInput in = halvesUntouched();
    RecordingHooks hooks;
    hooks.stopAt = [](int pump) { return pump == 1; };
    const RunResult r = runSheet(in, &hooks);
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(r.message, QStringLiteral("配方计算被停止！"));
    EXPECT_EQ(r.totals[0], QStringLiteral("1000"));
    EXPECT_EQ(r.totals[1], QStringLiteral("230"));
    EXPECT_EQ(r.actual[0], QStringLiteral("23"));
    EXPECT_EQ(r.evaluations, 0);
    EXPECT_TRUE(r.resultLines[2].isEmpty());
    for (const QString& t : r.shuliang)
        EXPECT_TRUE(t.isEmpty());
    EXPECT_EQ(hooks.busyEnds, 1);
}

TEST(CalculationRun, ArithmeticFaultsEndTheRunWithTheirErrorNumber)
{
    struct Case {
        SheetInput in;
        const char* message;
    };
    SheetInput loss = makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {46, 0, 0, 0}, {-100, 0, 0, 0});
    SheetInput lossZero = makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {0, 10, 0, 0}, {-100, 0, 0, 0});
    SheetInput overflow = makeSheet({{0, 46, 0, 0, 0, 2000, true}, {100, 0, 0, 0, 0, 0}}, {46, 0, 0, 0});
    overflow.sheet.n[1] = QStringLiteral("3E38");
    // An item so rich that the mixes of the search overflow single precision.
    SheetInput inSearch = makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 2000, true}}, {23, 23, 0, 0});
    inSearch.sheet.p2o5[1] = QStringLiteral("3E37");
    Case cases[] = {
        {loss, "计算_出现错误!错误号:11"},
        {lossZero, "计算_出现错误!错误号:6"},
        {overflow, "计算_出现错误!错误号:6"},
        {inSearch, "计算_出现错误!错误号:6"},
    };
    const std::int64_t saved = parallelFromPoints;
    for (std::int64_t from : {std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
        parallelFromPoints = from;
        for (const Case& c : cases) {
            RecordingHooks hooks;
            const RunResult r = runSheet(c.in, &hooks);
            EXPECT_EQ(r.end, RunEnd::Failed);
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
            EXPECT_EQ(hooks.busyBegins, hooks.busyEnds);
            EXPECT_TRUE(r.shuliang[0].isEmpty());
        }
    }
    parallelFromPoints = saved;
}

// A sheet whose grid search takes long enough to be stopped in the middle.
static SheetInput slowSheet()
{
    SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2000, true},
                               {0, 0, 46, 0, 0, 3000, true},
                               {0, 0, 0, 60, 0, 2500, true},
                               {0, 12, 12, 12, 0, 1500, true},
                               {0, 18, 46, 0, 0, 3300, true},
                               {0, 0, 0, 0, 0, 100, true},
                               {0, 15, 15, 15, 0, 1800, true}},
                              {15, 15, 15, 0});
    in.check2 = 1;
    in.check3 = 0;
    in.combo2 = QStringLiteral("5");
    return in;
}

TEST(CalculationRun, StopEndsTheRunQuicklyAndChangesNoAmount)
{
    // Grid search on worker threads and on the window's thread; stop in the rounding too.
    struct Case {
        std::int64_t parallelFrom;
        int stopAtPump;
    } cases[] = {{0, 5}, {std::numeric_limits<std::int64_t>::max(), 5}, {0, 1}};
    const std::int64_t saved = parallelFromPoints;
    for (const Case& c : cases) {
        parallelFromPoints = c.parallelFrom;
        SheetInput in = slowSheet();
        RecordingHooks hooks;
        hooks.stopAt = [&](int pump) { return pump == c.stopAtPump; };
        const auto begin = std::chrono::steady_clock::now();
        const RunResult r = runSheet(in, &hooks);
        const auto end = std::chrono::steady_clock::now();
        EXPECT_EQ(r.end, RunEnd::Stopped);
        EXPECT_EQ(r.message, QStringLiteral("配方计算被停止！"));
        for (const QString& t : r.shuliang)
            EXPECT_TRUE(t.isEmpty());
        EXPECT_EQ(hooks.busyEnds, 1);
        EXPECT_LT(std::chrono::duration<double>(end - hooks.stopAsked).count(), 0.1);
        EXPECT_LT(std::chrono::duration<double>(end - begin).count(), 2.0);
    }
    parallelFromPoints = saved;
}

TEST(CalculationRun, RemainingTimeCountsTheTotalsTheSearchVisits)
{
    SheetInput in = slowSheet();
    in.sheet.n[5] = QStringLiteral("5");
    for (int i = 3; i < 7; ++i)
        in.sheet.Check1[i] = 0;  // three items: quick
    const RunResult r = runSheet(in);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_GT(r.gridPoints, 2000);
    EXPECT_EQ(r.countedPoints, r.gridPoints);
    EXPECT_EQ(remainingTimeText(65), QStringLiteral("预计剩余时间: 1分 5秒"));
    EXPECT_EQ(remainingTimeText(0), QStringLiteral("预计剩余时间: 0分 0秒"));
    EXPECT_EQ(remainingTimeText(754), QStringLiteral("预计剩余时间: 12分34秒"));
}

TEST(CalculationRun, NoSecondRunWhileOneIsBusy)
{
    CalculationEngine engine;
    SheetInput in = urea();
    RecordingHooks hooks;
    RunEnd inner = RunEnd::Finished;
    hooks.onPump = [&] {
        EXPECT_TRUE(engine.busy());
        inner = engine.run(in, hooks).end;
    };
    const RunResult r = engine.run(in, hooks);
    EXPECT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(inner, RunEnd::Busy);
    EXPECT_FALSE(engine.busy());
}

TEST(CalculationRun, SolverMethodsAndFallback)
{
    SheetInput in = ureaAndPhosphate();
    in.check5 = 1;
    QStringList modes;
    in.solver = [&](const SolverInput& si) {
        modes << si.mode;
        SolverOutcome out;
        if (si.mode == QStringLiteral("新版价格")) {
            out.kind = SolverOutcome::Kind::Fallback;
            return out;
        }
        out.kind = SolverOutcome::Kind::Accepted;
        out.x = {500, 500, 0, 0, 0, 0, 0};
        return out;
    };
    RecordingHooks hooks;
    const RunResult r = runSheet(in, &hooks);
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(modes, QStringList({QStringLiteral("新版价格"), QStringLiteral("新版价格变养分")}));
    // Price priority: the cheaper urea is raised as far as the tolerances allow.
    EXPECT_GE(r.shuliang[0].toInt(), 500);
    EXPECT_EQ(r.shuliang[0].toInt() + r.shuliang[1].toInt(), 1000);
    EXPECT_EQ(r.gridPoints, 0);
    EXPECT_FALSE(hooks.stopEnabled);

    in.solver = [](const SolverInput&) {
        SolverOutcome out;
        out.kind = SolverOutcome::Kind::Failure;
        out.message = QStringLiteral("Lingo计算模块出现错误！请联系作者处理或者使用旧版！");
        return out;
    };
    const RunResult failed = runSheet(in);
    EXPECT_EQ(failed.end, RunEnd::SolverFailed);
    EXPECT_EQ(failed.message, QStringLiteral("Lingo计算模块出现错误！请联系作者处理或者使用旧版！"));
    EXPECT_TRUE(failed.shuliang[0].isEmpty());

    in.solver = noSolver;
    in.check4 = 0;
    in.solver = [&](const SolverInput& si) {
        EXPECT_EQ(si.mode, QStringLiteral("新版养分"));
        EXPECT_EQ(si.n, 2);
        EXPECT_EQ(si.bound[0], 550);  // 500 raised by 50 to tens
        SolverOutcome out;
        out.kind = SolverOutcome::Kind::Accepted;
        out.x = {500, 500, 0, 0, 0, 0, 0};
        return out;
    };
    EXPECT_EQ(runSheet(in).end, RunEnd::Finished);
}

// A stop request that arrives before the solver is called: the price model's fallback
// starts the run anew, which empties the stop flag like every run and goes to its end;
// without a fallback the request is seen at the first candidate of the rounding search.
TEST(CalculationRun, TheFallbackRunBeginsWithoutTheStopRequest)
{
    struct Case {
        const char* name;
        SolverOutcome::Kind priceAnswer;
        RunEnd end;
        int clears;
    } cases[] = {
        {"price model falls back", SolverOutcome::Kind::Fallback, RunEnd::Finished, 2},
        {"price model accepted", SolverOutcome::Kind::Accepted, RunEnd::Stopped, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetInput in = ureaAndPhosphate();
        in.check5 = 1;
        QStringList modes;
        in.solver = [&](const SolverInput& si) {
            modes << si.mode;
            SolverOutcome out;
            out.kind = si.mode == QStringLiteral("新版价格") ? c.priceAnswer : SolverOutcome::Kind::Accepted;
            out.x = {500, 500, 0, 0, 0, 0, 0};
            return out;
        };
        RecordingHooks hooks;
        hooks.stopAt = [](int pump) { return pump == 1; };  // the pump after the method choice
        const RunResult r = runSheet(in, &hooks);
        EXPECT_EQ(r.end, c.end);
        EXPECT_EQ(hooks.stopClears, c.clears);
        EXPECT_EQ(hooks.busyBegins, hooks.busyEnds);
        if (c.end == RunEnd::Finished) {
            EXPECT_EQ(modes, QStringList({QStringLiteral("新版价格"), QStringLiteral("新版价格变养分")}));
            EXPECT_EQ(r.shuliang[0].toInt() + r.shuliang[1].toInt(), 1000);
        } else {
            EXPECT_EQ(r.message, QStringLiteral("配方计算被停止！"));
            EXPECT_TRUE(r.shuliang[0].isEmpty());
        }
    }
}

// The window's side of a run (panel texts, the end of the busy state) may leave faults of
// its own arithmetic behind; they are not taken for faults of the calculation.
TEST(CalculationRun, FaultsOfTheWindowsOwnWorkAreNotTheRuns)
{
    struct NoisyHooks : RecordingHooks {
        static void noise() { std::feraiseexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO); }
        void busyBegin() override { RecordingHooks::busyBegin(), noise(); }
        void panel(const QString& a, const QString& b, bool stop) override { RecordingHooks::panel(a, b, stop), noise(); }
        void progress(const QString& t) override { RecordingHooks::progress(t), noise(); }
        bool pump() override
        {
            noise();
            return RecordingHooks::pump();
        }
        void busyEnd() override { RecordingHooks::busyEnd(), noise(); }
    };
    for (int check3 : {1, 0}) {
        SheetInput in = ureaAndPhosphate();
        in.check3 = check3;
        in.check4 = 0;
        NoisyHooks hooks;
        const RunResult r = runSheet(in, &hooks);
        ASSERT_EQ(r.end, RunEnd::Finished) << r.message.toStdString();
        const RunResult quiet = runSheet(in);
        EXPECT_EQ(r.shuliang, quiet.shuliang);
        EXPECT_EQ(r.totals, quiet.totals);
        EXPECT_EQ(r.resultLines, quiet.resultLines);
        if (check3 == 1) {
            EXPECT_EQ(r.shuliang[0], QStringLiteral("500"));
            EXPECT_EQ(r.totals[1], QStringLiteral("230"));
        }
    }
}

// The amounts, totals and contents go into the sheet as plain number texts: no exponent,
// no 0 before the decimal point of a value below 1, on either side of zero.
TEST(CalculationRun, WriteBackTextsArePlainNumbers)
{
    struct Case {
        double amount;
        const char* total;
        const char* nitrogen;  // amount x 10 % / 100, to one decimal
    } cases[] = {
        {0.5, ".5", ".1"},          {-0.5, "-.5", "-.1"},       {12.5, "12.5", "1.2"},
        {-1234.5, "-1234.5", "-123.4"}, {0, "0", "0"},        {12345678, "12345680", "1234568"},
    };
    for (const Case& c : cases) {
        SheetInput in = makeSheet({{c.amount, 10, 0, 0, 0, 0}}, {10, 0, 0, 0});
        const RunResult r = runSheet(in);
        ASSERT_EQ(r.end, RunEnd::Finished) << c.amount;
        EXPECT_EQ(r.totals[0], QString::fromUtf8(c.total)) << c.amount;
        EXPECT_EQ(r.totals[1], QString::fromUtf8(c.nitrogen)) << c.amount;
    }
}

// The write-back of a sheet without ticked rows, worked by hand: masses are summed and
// rounded to tenths (ties to the even digit) before the contents are taken from them; K2O
// takes the rounding difference of the NPK sum; the price column holds the cost of the mix
// and the actual price is per ton.
TEST(CalculationRun, WriteBackOfTheSheetAsItStands)
{
    struct Case {
        const char* name;
        std::vector<RowSpec> rows;
        std::array<QString, 9> totals;
        std::array<QString, 8> actual;
    } cases[] = {
        {"two halves of 46 %",
         {{.amount = 500, .n = 46}, {.amount = 500, .p = 46}},
         {"1000", "230", "230", "0", "0", "0", "0", "0", "0"},
         {"23", "23", "0", "0", "0", "0", "0", "0"}},
        // 15.04 three times: 15.0 and 15.0, and K2O = Round(45.12) - 30 = 15.1.
        {"NPK sum kept",
         {{.amount = 1000, .n = 15.04, .p = 15.04, .k = 15.04}},
         {"1000", "150.4", "150.4", "150.4", "0", "0", "0", "0", "0"},
         {"15", "15", "15.1", "0", "0", "0", "0", "0"}},
        // 3 x 10.5 % = 0.315, rounded to 0.3 before the content: 10 %, not 10.5 %;
        // 3 at 2000 per ton cost 6.
        {"rounded mass",
         {{.amount = 3, .n = 10.5, .price = 2000}},
         {"3", ".3", "0", "0", "0", "0", "0", "0", "6"},
         {"10", "0", "0", "0", "0", "0", "0", "2000"}},
        // Contents of exactly 1.25 and 0.75 go to the even tenth.
        {"other contents",
         {{.amount = 1000, .organic = 4.5, .h2o = 2.5, .chloride = 1.25, .other = 0.75}},
         {"1000", "0", "0", "0", "45", "25", "12.5", "7.5", "0"},
         {"0", "0", "0", "4.5", "2.5", "1.2", ".8", "0"}},
        {"negative amount summed",
         {{.amount = -100, .n = 10, .price = 1000}, {.amount = 600, .n = 10, .price = 1000}},
         {"500", "50", "0", "0", "0", "0", "0", "0", "500"},
         {"10", "0", "0", "0", "0", "0", "0", "1000"}},
        {"empty sheet", {}, {"0", "0", "0", "0", "0", "0", "0", "0", "0"}, {"0", "0", "0", "0", "0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SheetInput in = makeSheet(c.rows, {15, 15, 15, 0});
        const RunResult r = runSheet(in);
        ASSERT_EQ(r.end, RunEnd::Finished);
        EXPECT_EQ(r.totals, c.totals);
        EXPECT_EQ(r.actual, c.actual);
        for (const QString& t : r.shuliang)
            EXPECT_TRUE(t.isEmpty());
    }
}

TEST(CalculationReport, DifferenceTextComparesDecimalValues)
{
    struct Case {
        const char* product;
        const char* design;
        const char* line;  // "" when no line
    } cases[] = {
        {"15.3", "15.0", "0.3"}, {"2.3", "2.0", "0.3"},  {"45.3", "45.0", "0.3"},
        {"2.29", "2.0", ""},     {"14.66", "15.0", "-0.3"}, {"14.71", "15", ""},
        {"15.5", "15", "0.5"},   {"0", "0", ""},
    };
    for (const Case& c : cases) {
        ContentFields f;
        f.product = {QString::fromUtf8(c.product), "0", "0", "0", "0"};
        f.design = {QString::fromUtf8(c.design), "0", "0", "0", "0"};
        const QString text = differenceText(f);
        if (*c.line == 0)
            EXPECT_TRUE(text.isEmpty()) << c.product;
        else
            EXPECT_EQ(text, QStringLiteral("“N”计算成品含量和设计含量差值为：") + QString::fromUtf8(c.line) +
                                QStringLiteral("\r\n"))
                << c.product;
    }
}

TEST(CalculationReport, ClosingChecksInOrder)
{
    RunResult r;
    r.end = RunEnd::Finished;
    r.n = 2;
    r.item = {0, 1};
    r.amount[0] = 500;
    r.amount[1] = 500;
    r.amount[10] = 1000;
    ContentFields same;
    same.product = {"15", "15", "15", "45", "0"};
    same.design = same.product;
    EXPECT_TRUE(closingChecks(r, same).beep);

    ContentFields off = same;
    off.product[1] = "15.5";
    off.product[3] = "45.5";
    const Closing c = closingChecks(r, off);
    EXPECT_FALSE(c.beep);
    EXPECT_EQ(c.message, QStringLiteral("“P2O5”计算成品含量和设计含量差值为：0.5\r\n“总养分”计算成品含量和设计含量差值为：0.5\r\n"
                                        "\r\n可能原因：原料投放不合理或者计算时选择项太少，请检查..."));
    r.n = 6;
    EXPECT_TRUE(closingChecks(r, off).message.endsWith(QStringLiteral("选择项太多，请检查...")));
    r.n = 2;
    r.amount[1] = -5;
    EXPECT_EQ(closingChecks(r, off).message, QStringLiteral("数值出现为负值!请检查..."));
    r.amount[10] = -1;
    EXPECT_EQ(closingChecks(r, off).message, QStringLiteral("\r合计数量为负值!请检查..."));
    r.amount[10] = 100000;
    EXPECT_EQ(closingChecks(r, off).message, QStringLiteral("\r合计数量太大!请检查..."));
}

TEST(CalculationReport, LabelColoursFollowTheShownValues)
{
    struct Case {
        const char* npk;
        std::uint32_t colour;
    } cases[] = {{"-0.1", kGreen}, {"-0.11", kRed}, {"0.25", kGreen}, {"0.26", kRed}};
    for (const Case& c : cases) {
        RunResult r;
        r.resultLines[2] = QStringLiteral("误差:0\r\n当前:1 优化:1 价格:0###N差:0.26###P差:-0.25###K差:0###有机质差:0###NPK差:") +
                           QString::fromUtf8(c.npk) + QStringLiteral("###是否符合价格优先条件:是###价格优先是否作用:是");
        reportLabels(r);
        EXPECT_EQ(r.label6Colour[5], c.colour) << c.npk;
        EXPECT_EQ(r.label6Colour[1], kRed);
        EXPECT_EQ(r.label6Colour[2], kGreen);
        EXPECT_EQ(r.label6[6], QStringLiteral("是否符合价格优先条件:否"));
        EXPECT_EQ(r.label6Colour[7], kGreen);
    }
    RunResult empty;
    reportLabels(empty);
    EXPECT_TRUE(empty.label6[0].isEmpty());
    EXPECT_EQ(empty.label6[6], QStringLiteral("是否符合价格优先条件:是"));
    EXPECT_EQ(empty.label6Colour[6], kGreen);
}
