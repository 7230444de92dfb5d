#pragma once
// The two searches of a run (grid search and rounding search) and what they share:
// the batched scoring with the selection, and the clock-driven event pump.
#include "calculation/run_types.h"
#include "calculation/scoring.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace talvenor::calc {

// Thrown inside a run when the user asked to stop; the run ends with its stop handling.
struct StopRequest {};

// Pumps the window's events by the clock: the searches tick it with the number of
// candidates done, and only every few thousand candidates is the clock read.
class Pump {
public:
    using Clock = std::chrono::steady_clock;
    explicit Pump(RunHooks& hooks) : hooks_(hooks), last_(Clock::now()) {}
    // Called with the candidates just done; pumps when the interval has passed.
    void tick(int done)
    {
        countdown_ -= done;
        if (countdown_ <= 0)
            checkClock();
    }
    // One pump now (the fixed pump points of a run).
    void now();
    bool stopRequested() const { return stop_; }
    // Something to refresh on the panel right before each pump (the remaining time).
    void setBeforePump(void (*fn)(void*), void* arg) { before_ = fn, beforeArg_ = arg; }
    // Candidates between two readings of the clock (the benchmark raises it to measure
    // what the polling costs).
    static inline int checkEvery = 2048;
    static constexpr auto kInterval = std::chrono::milliseconds(20);

private:
    void checkClock();
    RunHooks& hooks_;
    Clock::time_point last_;
    int countdown_ = checkEvery;
    bool stop_ = false;
    void (*before_)(void*) = nullptr;
    void* beforeArg_ = nullptr;
};

// Throws vb::Error when an arithmetic fault (overflow, invalid operation, division by
// zero) happened since the last call, then clears the record of faults.
void checkArithmetic();

// The scoring, selection and description of every candidate a search submits, in
// batches; a stop request is honoured before the next candidate is scored.
class Scorer {
public:
    Scorer(RunLines& lines, Pump& pump) : lines_(lines), pump_(pump) {}
    // A new search: the selection starts afresh ("best error -1").
    void begin(const ScoreSetup& setup);
    void add(const float* c)
    {
        for (int k = 0; k < setup_.n; ++k)
            batch_.c[k][count_] = c[k];
        if (++count_ == kVectorLanes)
            flush();
    }
    void flush();
    // Scores a single candidate outside any search (the sheet with no items).
    Candidate scoreAndDescribe(const ScoreSetup& setup, const float* c);
    const std::array<float, 7>& selected() const { return best_; }
    bool anySelected() const { return sel_.any; }
    std::int64_t scoredInSearch() const { return searchCount_; }

private:
    RunLines& lines_;
    Pump& pump_;
    ScoreSetup setup_;
    BatchSetup batchSetup_;
    BlockIn batch_{};
    BlockOut out_{};
    int count_ = 0;
    Selection sel_;
    std::array<float, 7> best_{};
    std::int64_t searchCount_ = 0;
};

// Grid search data of one run.
struct GridPlan {
    int n = 0;
    std::array<float, 7> limit{};
    std::array<float, 7> step{};
    bool fixedTotal = false;  // Check3 value 1
    float fixedScaled = 0;    // r x amount(10)
};

// The totals of one pass (900, 930, ..., 1080 per 1000, or 1000 alone with a fixed
// total) and the item at each position of pass p (0-based items).
int passTotals(bool fixedTotal, float* totals);
void passOrder(int n, int p, int* pos);

// Walks the levels of a pass from position j (below n - 1) with the rest left for it;
// every grid point goes to sink(c), c holding the point's amounts by item.
template <class Sink>
void walkGrid(const GridPlan& plan, const int* pos, float* c, int j, float rest, Sink& sink)
{
    const int item = pos[j];
    const float bound = plan.limit[item];
    const float step = plan.step[item];
    const bool last = j == plan.n - 2;
    for (float a = 0; a <= bound; a = a + step) {
        const float r = rest - a;
        if (r < 0)
            break;  // larger amounts only leave less
        c[item] = a;
        if (last) {
            c[pos[plan.n - 1]] = r;
            sink(c);
        } else {
            walkGrid(plan, pos, c, j + 1, r, sink);
        }
    }
}

// Walks passes first..last (1-based) of the grid, every total of each pass.
template <class Sink>
void walkPasses(const GridPlan& plan, int first, int last, Sink& sink)
{
    float totals[8];
    const int nt = passTotals(plan.fixedTotal, totals);
    for (int p = first; p <= last; ++p) {
        int pos[7];
        passOrder(plan.n, p, pos);
        float c[7] = {};
        for (int ti = 0; ti < nt; ++ti) {
            const float rest = totals[ti] - plan.fixedScaled;
            if (plan.n == 1) {  // no level loops: the single item takes the rest
                if (rest >= 0) {
                    c[0] = rest;
                    sink(c);
                }
                continue;
            }
            walkGrid(plan, pos, c, 0, rest, sink);
        }
    }
}

float gridLimit(const std::array<float, 4>& content, const std::array<float, 4>& target);
float gridStep(float limit, int n, int k, bool exact, bool fixedTotal, double precision);
int roundingHalfWidth(int n);

// The number of grid points of a pass below a level, without walking them. The levels'
// amounts are whole numbers (whole bounds and steps), which makes every rest the walk
// works out exact while it is 0 or more (or, from 2^24 on, far above every sum of
// amounts): a combination of amounts is walked exactly when its sum is at most the rest
// of the total, and the points below a level are the combinations of the levels from
// there on with a sum at most the rest. Counted once per pass for every sum.
class LevelCounts {
public:
    LevelCounts(const GridPlan& plan, const int* pos);
    // False when a level's bound or step is not a whole number (then walk to count).
    bool whole() const { return whole_; }
    // Points of positions j .. n - 1 with the rest `rest` left for position j.
    std::int64_t below(int j, float rest) const;

private:
    int levels_ = 0;  // the looping positions, n - 1
    bool whole_ = true;
    std::array<std::vector<std::int64_t>, 7> atMost_;  // [j][w]: combinations with sum <= w
};

// True when every bound and step of the grid is a whole number (as prepareRun makes
// them): then every amount a level takes is whole and the walk can go by rows.
bool wholeGrid(const GridPlan& plan);

// Grid points the search will visit (the same totals it walks), worked out per pass.
std::int64_t countGridPoints(const GridPlan& plan);
// A piece of the grid walk: one total of one pass, with the amounts of its first `depth`
// positions fixed. The pieces of a grid, in their order, walk exactly the points of the
// whole walk in its order.
struct GridTask {
    int pass = 1;                 // 1-based
    float total = 0;              // the total of the pass
    int depth = 0;                // positions whose amounts are fixed
    float rest = 0;               // the rest left for position `depth`
    std::array<float, 7> c{};     // the fixed amounts, by item
    std::int64_t points = -1;     // its grid points (-1: not worked out)
};
// The pieces of the grid, none above `largest` points unless it is a single row of the
// innermost level (or its points are not worked out); pieces without points are left out.
std::vector<GridTask> gridTasks(const GridPlan& plan, std::int64_t largest);

// Walks one piece: every grid point goes to sink(c), c holding the point's amounts by item.
template <class Sink>
void walkTask(const GridPlan& plan, const GridTask& task, Sink& sink)
{
    float c[7];
    for (int k = 0; k < 7; ++k)
        c[k] = task.c[k];
    if (plan.n == 1) {  // no level loops: the single item takes the rest
        if (task.rest >= 0) {
            c[0] = task.rest;
            sink(c);
        }
        return;
    }
    int pos[7];
    passOrder(plan.n, task.pass, pos);
    walkGrid(plan, pos, c, task.depth, task.rest, sink);
}

// Grid searches of at least this many points walk their pieces on worker threads.
extern std::int64_t parallelFromPoints;
// The largest piece of a grid search in points; 0 works it out from the grid's size and
// the number of threads.
extern std::int64_t gridTaskPoints;
// Worker threads of a grid search: one fewer than the cores (at least one); the calling
// thread walks pieces besides them.
int gridThreads();
// Called by a worker thread before each piece it takes (tests hold a worker there).
extern std::atomic<void (*)()> pieceHook;

// Walks the grid and leaves the selected point's amounts per 1000 in x (unchanged when
// no point was scored). The pieces run on `threads` worker threads and on the calling
// thread, which pumps by the clock between batches of its points, or with threads 0 on
// the calling thread alone. Every piece
// keeps the candidates that could be selected whatever the pieces before it selected;
// merged afterwards in the walk's order they select exactly what the walk of the whole
// grid selects, and the evaluation count and result lines come out the same. On a stop
// request it returns at once; workers still busy end on their own and touch nothing of
// the caller's.
// `points` is the grid's point count (countGridPoints), which sizes the pieces.
// False (having done nothing) when no worker thread could be started.
bool gridSearch(const GridPlan& plan, const ScoreSetup& setup, RunLines& lines, Pump& pump,
                std::atomic<std::int64_t>& visited, std::array<float, 7>& x, int threads, std::int64_t points);

// The remaining-time estimate of the grid search, refreshed right before each pump.
struct GridProgress {
    std::int64_t counted = 0;
    const std::atomic<std::int64_t>* visited = nullptr;  // points scored so far
    Pump::Clock::time_point start;
    RunHooks* hooks = nullptr;
    QString shown;
    static void update(void* self);
};

// The rounding search: windows of whole units around the amounts x (real units).
struct RoundingPlan {
    int n = 0;
    int halfWidth = 1;
    std::array<float, 7> unit{};
    bool fixedTotal = false;  // Check3 not 0
    float freeTotal = 0;      // T - amount(10)
};
void roundingSearch(const RoundingPlan& plan, const std::array<float, 7>& x, Scorer& scorer,
                    std::array<float, 7>& y);

// The progress panel's text of the time the grid search has still to run.
QString remainingTimeText(std::int64_t seconds);

}  // namespace talvenor::calc
