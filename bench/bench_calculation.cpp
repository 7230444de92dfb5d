// The formula calculation on sheets of three, four and seven items: the whole run
// (grid search, rounding search, write-back, report) and, for comparison, a bare loop that
// walks the same grid points and only scores them.
#include "../tests/calculation/calc_sheets.h"

#include "calculation/engine.h"
#include "calculation/grid_walk.h"
#include "calculation/search.h"

#include <benchmark/benchmark.h>

#include <cfenv>
#include <chrono>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

namespace {

enum Sheet { kThreeDefault, kFourExact, kSevenLimit500, kSevenLimit50, kSevenPlant, kSevenPlantNoPrice };

SheetInput sheet(Sheet which)
{
    switch (which) {
    case kThreeDefault: {
        SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2100, true},
                                   {0, 11, 44, 0, 0, 3200, true},
                                   {0, 0, 0, 60, 0, 2800, true},
                                   {20, 0, 0, 0, 0, 500}},
                                  {15, 15, 15, 0}, {-1, 0, 0, 0});
        return in;
    }
    case kFourExact: {
        SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2100, true},
                                   {0, 11, 44, 0, 0, 3200, true},
                                   {0, 0, 0, 60, 0, 2800, true},
                                   {0, 0, 0, 0, 0, 300, true},
                                   {20, 0, 0, 0, 0, 500}},
                                  {15, 15, 15, 0}, {-1, 0, 0, 0});
        in.check2 = 1;
        in.combo2 = QStringLiteral("5");
        return in;
    }
    case kSevenLimit500:
    case kSevenLimit50: {
        // Contents of at most twice the target keep every limit at 500; with a target of
        // 0.1 every item reaches it below 10 per 1000 and gets the smallest limit, 50.
        const double design = which == kSevenLimit500 ? 15 : 0.1;
        SheetInput in = makeSheet({{0, 25, 0, 0, 0, 2100, true},
                                   {0, 0, 28, 0, 0, 3200, true},
                                   {0, 0, 0, 30, 0, 2800, true},
                                   {0, 12, 12, 12, 0, 2400, true},
                                   {0, 20, 5, 0, 0, 2300, true},
                                   {0, 11, 0, 0, 0, 900, true},
                                   {0, 5, 25, 5, 0, 2600, true},
                                   {10, 0, 0, 0, 0, 500}},
                                  {design, design, design, 0});
        in.check2 = 1;
        in.combo2 = QStringLiteral("5");
        in.check3 = 0;
        return in;
    }
    case kSevenPlant:
    case kSevenPlantNoPrice: {
        // A 15-10-12 grade with 5 % organic matter from common materials (urea, MAP,
        // potash, ammonium chloride, superphosphate, an organic base, potassium sulphate)
        // and 30 per 1000 of filler, fixed total: many mixes meet the tolerances, so with
        // price priority the search selects by price.
        SheetInput in = makeSheet({{0, 46, 0, 0, 0, 2100, true},
                                   {0, 11, 44, 0, 0, 3300, true},
                                   {0, 0, 0, 60, 0, 2800, true},
                                   {0, 25, 0, 0, 0, 900, true},
                                   {0, 0, 16, 0, 0, 650, true},
                                   {0, 2, 1, 1, 45, 700, true},
                                   {0, 0, 0, 50, 0, 3700, true},
                                   {30, 0, 0, 0, 0, 150}},
                                  {15, 10, 12, 5});
        in.check2 = 1;
        in.combo2 = QStringLiteral("5");
        in.check4 = which == kSevenPlant ? 1 : 0;
        return in;
    }
    }
    return {};
}

void wholeRun(benchmark::State& state, Sheet which, bool oneThread = false)
{
    const SheetInput in = sheet(which);
    const std::int64_t saved = parallelFromPoints;
    if (oneThread)
        parallelFromPoints = std::numeric_limits<std::int64_t>::max();
    CalculationEngine engine;
    RunHooks hooks;
    std::int64_t points = 0, evaluations = 0;
    RunResult last;
    for (auto _ : state) {
        const RunResult r = engine.run(in, hooks);
        if (r.end != RunEnd::Finished)
            state.SkipWithError("the run did not finish");
        points += r.gridPoints;
        evaluations += r.evaluations;
        benchmark::DoNotOptimize(r.resultLines);
        last = r;
    }
    // 1 when the selected mix meets the tolerances (the price rule was in force).
    state.counters["price_rule"] = last.resultLines[2].contains(QStringLiteral("价格优先是否作用:是")) ? 1 : 0;
    state.counters["grid_points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
    state.counters["grid_points_per_s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
    state.counters["evaluations"] = static_cast<double>(evaluations) / static_cast<double>(state.iterations());
    parallelFromPoints = saved;
}

void wholeRunOneThread(benchmark::State& state, Sheet which) { wholeRun(state, which, true); }

// The bare loop: the same walk of the grid (by tiles, or point by point into blocks where
// the grid's amounts are not whole), every tile or block scored by the same kernels, nothing
// selected, described, counted for progress or polled.
struct BareBlocks {
    const BatchSetup& setup;
    KernelSetup kernel = kernelSetup(setup);
    BlockPacker<BareBlocks> packer;
    TileFiller<BareBlocks> filler;
    BlockOut out{};
    float minError = std::numeric_limits<float>::max();
    std::int64_t points = 0;

    BareBlocks(const GridPlan& plan, const BatchSetup& s) : setup(s), packer(plan.n, *this), filler(plan, *this) {}
    void operator()(int count, int lanes)
    {
        scoreKernelBlock(kernel, packer.block, lanes, out);
        minError = std::min(minError, out.minError);
        points += count;
    }
    void operator()(int count)
    {
        scoreKernelTile(kernel, filler.roles, filler.c, filler.lanes, count, out);
        minError = std::min(minError, out.minError);
        points += count;
    }
};

float bareWalk(const GridPlan& plan, const BatchSetup& setup, const std::vector<GridTask>& tasks, std::int64_t* points = nullptr)
{
    const bool whole = wholeGrid(plan);
    BareBlocks bare(plan, setup);
    for (const GridTask& task : tasks) {
        if (whole && plan.n >= 2)
            bare.filler.run(task);
        else
            packTask(plan, task, bare.packer);
    }
    bare.packer.finish();
    if (points)
        *points += bare.points;
    return bare.minError;
}

void bareLoop(benchmark::State& state, Sheet which)
{
    const SheetInput in = sheet(which);
    // As a run does before it prepares: the benchmark library's own arithmetic (its
    // statistics between repetitions) leaves flags that are no fault of the sheet.
    std::feclearexcept(FE_ALL_EXCEPT);
    const Prepared prep = prepareRun(in, 1000);
    const BatchSetup setup = makeBatchSetup(prep.setup);
    const std::vector<GridTask> tasks = gridTasks(prep.grid, std::numeric_limits<std::int64_t>::max());
    std::int64_t points = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(bareWalk(prep.grid, setup, tasks, &points));
    state.counters["grid_points"] = static_cast<double>(points) / static_cast<double>(state.iterations());
    state.counters["grid_points_per_s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}

struct CountingHooks : RunHooks {
    std::int64_t pumps = 0;
    bool pump() override
    {
        ++pumps;
        return false;
    }
};

// Two ways of doing one job, timed in turns so that the machine's changing load falls on
// both alike: min and median of each in milliseconds, the ratio of the mins and the
// median of the ratios of the pairs (first over second).
template <class First, class Second>
void inTurns(benchmark::State& state, First first, Second second, const char* a, const char* b)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ta, tb, ratio;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        first();
        const auto t1 = Clock::now();
        second();
        const auto t2 = Clock::now();
        ta.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        tb.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        ratio.push_back(ta.back() / tb.back());
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    auto least = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end()); };
    state.counters[std::string(a) + "_ms_min"] = least(ta);
    state.counters[std::string(a) + "_ms_median"] = median(ta);
    state.counters[std::string(b) + "_ms_min"] = least(tb);
    state.counters[std::string(b) + "_ms_median"] = median(tb);
    state.counters["ratio_of_mins"] = least(tb) > 0 ? least(ta) / least(tb) : 0;
    state.counters["median_ratio"] = median(ratio);
}

void runSheet(CalculationEngine& engine, const SheetInput& in, bool oneThread)
{
    const std::int64_t saved = parallelFromPoints;
    if (oneThread)
        parallelFromPoints = std::numeric_limits<std::int64_t>::max();
    RunHooks hooks;
    const RunResult r = engine.run(in, hooks);
    parallelFromPoints = saved;
    benchmark::DoNotOptimize(r.resultLines);
}

// The speed-up of the worker threads over the calling thread alone (one_over_threads).
void speedUp(benchmark::State& state, Sheet which)
{
    const SheetInput in = sheet(which);
    CalculationEngine engine;
    inTurns(state, [&] { runSheet(engine, in, true); }, [&] { runSheet(engine, in, false); }, "one", "threads");
}

// The whole run against the bare loop (whole_over_bare).
void wholeAgainstBare(benchmark::State& state, Sheet which)
{
    const SheetInput in = sheet(which);
    CalculationEngine engine;
    std::feclearexcept(FE_ALL_EXCEPT);
    const Prepared prep = prepareRun(in, 1000);
    const BatchSetup setup = makeBatchSetup(prep.setup);
    const std::vector<GridTask> tasks = gridTasks(prep.grid, std::numeric_limits<std::int64_t>::max());
    auto bare = [&] { benchmark::DoNotOptimize(bareWalk(prep.grid, setup, tasks)); };
    inTurns(state, [&] { runSheet(engine, in, false); }, bare, "whole", "bare");
}

// On the window's thread, with the clock read every 2048 candidates (as the program does)
// or practically never: the difference is what the polling costs.
void pumpedRun(benchmark::State& state, Sheet which, bool polling)
{
    const SheetInput in = sheet(which);
    const std::int64_t savedFrom = parallelFromPoints;
    const int savedEvery = Pump::checkEvery;
    parallelFromPoints = std::numeric_limits<std::int64_t>::max();
    if (!polling)
        Pump::checkEvery = std::numeric_limits<int>::max() / 2;
    CalculationEngine engine;
    CountingHooks hooks;
    for (auto _ : state) {
        const RunResult r = engine.run(in, hooks);
        benchmark::DoNotOptimize(r.resultLines);
    }
    state.counters["pumps"] = static_cast<double>(hooks.pumps) / static_cast<double>(state.iterations());
    parallelFromPoints = savedFrom;
    Pump::checkEvery = savedEvery;
}

void polledRun(benchmark::State& state, Sheet which) { pumpedRun(state, which, true); }
void unpolledRun(benchmark::State& state, Sheet which) { pumpedRun(state, which, false); }

// The time from the stop request (made at the third pump, some 40 ms into the search)
// to the end of the run, on worker threads or on the window's thread.
void stopLatency(benchmark::State& state, Sheet which, bool oneThread)
{
    const SheetInput in = sheet(which);
    const std::int64_t saved = parallelFromPoints;
    if (oneThread)
        parallelFromPoints = std::numeric_limits<std::int64_t>::max();
    CalculationEngine engine;
    double worst = 0, sum = 0;
    for (auto _ : state) {
        RecordingHooks hooks;
        hooks.stopAt = [](int pump) { return pump == 3; };
        const RunResult r = engine.run(in, hooks);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hooks.stopAsked).count();
        if (r.end != RunEnd::Stopped)
            state.SkipWithError("the run was not stopped");
        worst = std::max(worst, ms);
        sum += ms;
    }
    state.counters["stop_ms_worst"] = worst;
    state.counters["stop_ms_mean"] = sum / static_cast<double>(state.iterations());
    parallelFromPoints = saved;
}

}  // namespace

// Times are wall-clock: the grid passes of a large search run on worker threads.
BENCHMARK_CAPTURE(wholeRun, three_items_default, kThreeDefault)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bareLoop, three_items_default, kThreeDefault)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRun, four_items_exact_5, kFourExact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRunOneThread, four_items_exact_5, kFourExact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bareLoop, four_items_exact_5, kFourExact)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRun, seven_items_limits_500, kSevenLimit500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRunOneThread, seven_items_limits_500, kSevenLimit500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bareLoop, seven_items_limits_500, kSevenLimit500)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(polledRun, seven_items_limits_500, kSevenLimit500)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(unpolledRun, seven_items_limits_500, kSevenLimit500)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(stopLatency, threads, kSevenLimit50, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(stopLatency, one_thread, kSevenLimit50, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_CAPTURE(wholeRun, seven_items_limits_50, kSevenLimit50)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(wholeRunOneThread, seven_items_limits_50, kSevenLimit50)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(bareLoop, seven_items_limits_50, kSevenLimit50)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

BENCHMARK_CAPTURE(wholeRun, seven_items_plant_price_priority, kSevenPlant)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRun, seven_items_plant_no_price_priority, kSevenPlantNoPrice)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(wholeRunOneThread, seven_items_plant_price_priority, kSevenPlant)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(bareLoop, seven_items_plant, kSevenPlant)->Unit(benchmark::kMillisecond)->UseRealTime();
// Side by side, in turns.
BENCHMARK_CAPTURE(speedUp, seven_items_limits_500, kSevenLimit500)->Iterations(15);
BENCHMARK_CAPTURE(speedUp, seven_items_limits_50, kSevenLimit50)->Iterations(5);
BENCHMARK_CAPTURE(wholeAgainstBare, four_items_exact_5, kFourExact)->Iterations(200);
BENCHMARK_MAIN();
