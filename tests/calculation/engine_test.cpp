// The run's checks, stop, faults, solver methods and report; the whole runs of small
// sheets whose results are known by hand are the cases of run_cases_test.
#include "calc_sheets.h"

#include "calculation/engine.h"
#include "calculation/search.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <chrono>
#include <future>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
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
        EXPECT_EQ(hooks.totalText, QString::fromUtf8(c.normalised)) << c.typed;
        EXPECT_EQ(hooks.busyBeginsAtTotal, 0) << c.typed;  // before the busy state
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
        bool writtenBack = false;  // the fault came after the write-back, which stays
    };
    SheetInput loss = makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {46, 0, 0, 0}, {-100, 0, 0, 0});
    SheetInput lossZero = makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {0, 10, 0, 0}, {-100, 0, 0, 0});
    SheetInput overflow = makeSheet({{0, 46, 0, 0, 0, 2000, true}, {100, 0, 0, 0, 0, 0}}, {46, 0, 0, 0});
    overflow.sheet.n[1] = QStringLiteral("3E38");
    // An item so rich that the mixes of the search overflow single precision.
    SheetInput inSearch = makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 2000, true}}, {23, 23, 0, 0});
    inSearch.sheet.p2o5[1] = QStringLiteral("3E37");
    // No row ticked and a total of 10: the sheet is written back, then scored at 100 times
    // its cost, which overflows single precision.
    SheetInput atTheScoring = makeSheet({{1e19, 46, 0, 0, 0, 1e18}}, {46, 0, 0, 0});
    atTheScoring.combo1 = QStringLiteral("10");
    Case cases[] = {
        {loss, "计算_出现错误!错误号:11"},
        {lossZero, "计算_出现错误!错误号:6"},
        {overflow, "计算_出现错误!错误号:6"},
        {inSearch, "计算_出现错误!错误号:6"},
        {atTheScoring, "计算_出现错误!错误号:6", true},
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
            EXPECT_EQ(!r.totals[0].isEmpty(), c.writtenBack) << c.message;
            EXPECT_EQ(!r.actual[0].isEmpty(), c.writtenBack) << c.message;
        }
    }
    parallelFromPoints = saved;
}

// A sheet whose grid search takes long enough to be stopped in the middle, also on
// worker threads: a fine grid.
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
    in.combo2 = QStringLiteral("9");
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

// A worker held at the start of a piece does not hold the stop up: the run returns while
// the worker still waits, and the worker, let go afterwards, ends on its own.
namespace heldWorker {
std::atomic<int> arrived{0};
std::atomic<bool> holding{false};
std::atomic<bool> release{false};
void hold()
{
    if (arrived.fetch_add(1) != 0)
        return;  // only the first piece handed out is held
    holding = true;
    while (!release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    holding = false;
}
}  // namespace heldWorker

TEST(CalculationRun, StopReturnsWithoutWaitingForAWorkerInThePieceItHolds)
{
    using namespace heldWorker;
    arrived = 0;
    release = false;
    const std::int64_t saved = parallelFromPoints;
    parallelFromPoints = 0;
    pieceHook = &hold;
    const SheetInput in = slowSheet();
    RecordingHooks hooks;
    hooks.stopAt = [](int pump) { return pump == 3; };
    std::future<RunResult> run = std::async(std::launch::async, [&] { return runSheet(in, &hooks); });
    const bool returned = run.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    const bool stillHeld = holding.load();
    release = true;
    const RunResult r = run.get();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(stillHeld) << "the run waited for the held worker";
    EXPECT_EQ(r.end, RunEnd::Stopped);
    EXPECT_EQ(hooks.busyEnds, 1);
    // The worker, let go, leaves the hook and takes no further piece.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (holding.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(holding.load());
    pieceHook = nullptr;
    parallelFromPoints = saved;
}

// One worker fewer than the cores: the window's thread is the last.
TEST(CalculationRun, GridSearchRunsOneWorkerFewerThanTheCores)
{
    static std::mutex idsMutex;
    static std::set<std::thread::id> ids;
    ids.clear();
    const std::int64_t savedFrom = parallelFromPoints;
    const std::int64_t savedPoints = gridTaskPoints;
    parallelFromPoints = 0;
    gridTaskPoints = 2000;  // many small pieces, so that every worker takes some
    pieceHook = [] {
        static int calls = 0;
        bool wait;
        {
            const std::lock_guard<std::mutex> lock(idsMutex);
            ids.insert(std::this_thread::get_id());
            // Slow pieces until every worker has come (or long enough for a loaded machine).
            wait = ids.size() < std::max(1u, std::thread::hardware_concurrency() - 1) && ++calls < 5000;
        }
        if (wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    SheetInput in = slowSheet();
    for (int i = 4; i < 7; ++i)
        in.sheet.Check1[i] = 0;  // four items
    in.combo2 = QStringLiteral("5");  // and a coarser grid: this search runs to its end
    const RunResult r = runSheet(in);
    pieceHook = nullptr;
    parallelFromPoints = savedFrom;
    gridTaskPoints = savedPoints;
    EXPECT_EQ(r.end, RunEnd::Finished);
    const unsigned cores = std::thread::hardware_concurrency();
    EXPECT_FALSE(ids.empty());
    EXPECT_LE(ids.size(), std::max(1u, cores - 1));
    EXPECT_EQ(ids.count(std::this_thread::get_id()), 0u);
    if (cores > 2) {
        EXPECT_EQ(ids.size(), cores - 1) << "every worker should have taken a piece";
    }
}

// The window's thread walks pieces of its own between its pumps: with every worker held
// at the piece it took, the points still go on (the remaining time shown at a pump is
// worked out from them), and the result is the one the walk on one thread selects.
namespace everyWorkerHeld {
std::atomic<bool> release{false};
void hold()
{
    while (!release.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
}  // namespace everyWorkerHeld

TEST(CalculationRun, TheWindowsThreadWalksPiecesWhileEveryWorkerIsHeld)
{
    using namespace everyWorkerHeld;
    SheetInput in = slowSheet();
    for (int i = 4; i < 7; ++i)
        in.sheet.Check1[i] = 0;  // four items
    in.combo2 = QStringLiteral("5");  // and a coarser grid: this search runs to its end
    const RunResult alone = runSheet(in);

    const std::int64_t savedFrom = parallelFromPoints;
    const std::int64_t savedPoints = gridTaskPoints;
    parallelFromPoints = 0;
    gridTaskPoints = 2000;
    release = false;
    pieceHook = &hold;
    RecordingHooks hooks;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    hooks.onPump = [&] {
        if (hooks.lastProgress.startsWith(QStringLiteral("预计剩余时间")))
            release = true;
        else if (std::chrono::steady_clock::now() > deadline)
            timedOut = release = true;
    };
    const RunResult r = runSheet(in, &hooks);
    release = true;
    pieceHook = nullptr;
    parallelFromPoints = savedFrom;
    gridTaskPoints = savedPoints;
    EXPECT_FALSE(timedOut) << "no points were walked while the workers were held";
    ASSERT_EQ(r.end, RunEnd::Finished);
    EXPECT_EQ(r.resultLines, alone.resultLines);
    EXPECT_EQ(r.gridPoints, alone.gridPoints);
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
    // The price model without an answer: the cheapest mix on the units that meets the
    // tolerances where there is one, else the nutrient model's answer. 23-23 is met by
    // urea and the phosphate; 30-23 by nothing.
    struct Case {
        const char* name;
        std::array<double, 4> design;
        QStringList modes;
    } cases[] = {
        {"a mix on the units meets", {23, 23, 0, 0}, {QStringLiteral("新版价格")}},
        {"no mix meets", {30, 23, 0, 0}, {QStringLiteral("新版价格"), QStringLiteral("新版价格变养分")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetInput in = ureaAndPhosphate(c.design);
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
        EXPECT_EQ(modes, c.modes);
        EXPECT_EQ(r.shuliang[0].toInt() + r.shuliang[1].toInt(), 1000);
        EXPECT_EQ(r.gridPoints, 0);
        EXPECT_FALSE(hooks.stopEnabled);
    }
    // Price priority: the cheaper urea is raised as far as the tolerances allow.
    SheetInput in = ureaAndPhosphate();
    in.check5 = 1;
    in.solver = [](const SolverInput&) {
        SolverOutcome out;
        out.kind = SolverOutcome::Kind::Fallback;
        return out;
    };
    const RunResult r = runSheet(in);
    EXPECT_GE(r.shuliang[0].toInt(), 500);
    EXPECT_TRUE(r.resultLines[2].contains(QStringLiteral("是否符合价格优先条件:是")));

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
// without a fallback the request is seen at the first candidate of the rounding search,
// and where the price model has no answer but mixes on the units remain to be searched,
// in that search.
TEST(CalculationRun, TheFallbackRunBeginsWithoutTheStopRequest)
{
    struct Case {
        const char* name;
        SheetInput in;
        SolverOutcome::Kind priceAnswer;
        RunEnd end;
        int clears;
    } cases[] = {
        // Urea alone for a fixed total: one mix, which misses the P2O5, and nothing to search.
        {"price model falls back", makeSheet({{0, 46, 0, 0, 0, 2000, true}}, {23, 23, 0, 0}),
         SolverOutcome::Kind::Fallback, RunEnd::Finished, 2},
        {"price model falls back, mixes to search", ureaAndPhosphate(), SolverOutcome::Kind::Fallback,
         RunEnd::Stopped, 1},
        {"price model accepted", ureaAndPhosphate(), SolverOutcome::Kind::Accepted, RunEnd::Stopped, 1},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetInput& in = c.in;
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
            EXPECT_EQ(r.shuliang[0], QStringLiteral("1000"));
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
