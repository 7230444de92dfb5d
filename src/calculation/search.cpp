#include "calculation/search.h"

#include "calculation/grid_walk.h"
#include "calculation/worker_pool.h"

#include "platform/vbnum.h"

#include <algorithm>
#include <chrono>
#include <cfenv>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace talvenor::calc {

QString remainingTimeText(std::int64_t seconds)
{
    const std::int64_t minutes = seconds / 60;
    const std::int64_t rest = seconds - 60 * minutes;
    return QStringLiteral("预计剩余时间: ") + QString::number(minutes) + QStringLiteral("分") +
           (rest < 10 ? QStringLiteral(" ") : QString()) + QString::number(rest) + QStringLiteral("秒");
}

void Pump::now()
{
    checkArithmetic();
    if (before_)
        before_(beforeArg_);
    if (hooks_.pump())
        stop_ = true;
    std::feclearexcept(FE_ALL_EXCEPT);
    last_ = Clock::now();
    countdown_ = checkEvery;
}

void Pump::checkClock()
{
    countdown_ = checkEvery;
    if (Clock::now() - last_ >= kInterval)
        now();
}

namespace {

// The error number of the arithmetic faults recorded on this thread, 0 for none: a
// division by zero is reported as such, an overflow or invalid operation as an overflow.
int arithmeticFault()
{
    const int raised = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    if (raised & FE_DIVBYZERO)
        return vb::kDivisionByZero;
    return raised ? vb::kOverflow : 0;
}

}  // namespace

void checkArithmetic()
{
    const int fault = arithmeticFault();
    std::feclearexcept(FE_ALL_EXCEPT);
    if (fault)
        throw vb::Error(fault);
}

void Scorer::begin(const ScoreSetup& setup)
{
    if (count_ > 0)
        flush();
    setup_ = setup;
    batchSetup_ = makeBatchSetup(setup);
    sel_ = Selection{};
    best_ = {};
    searchCount_ = 0;
}

void Scorer::flush()
{
    const int count = count_;
    if (count == 0)
        return;
    count_ = 0;
    if (pump_.stopRequested())
        throw StopRequest{};
    // The lanes beyond the candidates repeat the last one, which scores without a fault.
    for (int k = 0; k < setup_.n; ++k)
        for (int l = count; l < kVectorLanes; ++l)
            batch_.c[k][l] = batch_.c[k][count - 1];
    scoreBlock(batchSetup_, batch_, kVectorLanes, out_);
    for (int l = 0; l < count; ++l) {
        const float e = out_.error[l];
        if (!std::isfinite(e))
            throw vb::Error(vb::kOverflow);
        lines_.evaluations += 1;
        searchCount_ += 1;
        if (selects(sel_, e, out_.price[l], out_.meets[l] != 0)) {
            float c[7] = {};
            for (int k = 0; k < setup_.n; ++k)
                c[k] = batch_.c[k][l];
            Candidate cand;
            scoreCandidate(setup_, c, cand);
            describe(lines_, cand, sel_.priceRule);
            sel_.keep(cand);
            for (int k = 0; k < 7; ++k)
                best_[k] = c[k];
        }
    }
    pump_.tick(count);
}

Candidate Scorer::scoreAndDescribe(const ScoreSetup& setup, const float* c)
{
    Candidate cand;
    scoreCandidate(setup, c, cand);
    checkArithmetic();
    if (pump_.stopRequested())
        throw StopRequest{};
    lines_.evaluations += 1;
    describe(lines_, cand, false);  // no search ran: no price rule in force
    return cand;
}

float gridLimit(const std::array<float, 4>& content, const std::array<float, 4>& target)
{
    return aloneBound(content, target, 500);
}

float gridStep(float limit, int n, int k, bool exact, bool fixedTotal, double precision)
{
    const float nn = static_cast<float>(n);
    float step;
    if (n <= 5)
        step = limit / 200.0f * nn * nn;
    else
        step = limit / (exact ? 180.0f : 150.0f) * nn * nn;
    if (n >= 5 && k <= 2 && fixedTotal)
        step = step / 2.0f;
    if (exact)
        step = static_cast<float>(static_cast<double>(step) / (precision / 2 + 1));
    step = vb::Int(step);
    if (step < 1)
        step = 1;
    return step;
}

int roundingHalfWidth(int n)
{
    if (n <= 0)
        return 1;
    double h = vb::Int(300.0 / n / n / n);
    if (h < 1)
        h = 1;
    if (h > 200)
        h = 200;
    return static_cast<int>(h);
}

int passTotals(bool fixedTotal, float* totals)
{
    if (fixedTotal) {
        totals[0] = 1000;
        return 1;
    }
    int count = 0;
    for (int t = 900; t <= 1100; t += 30)
        totals[count++] = static_cast<float>(t);
    return count;
}

void passOrder(int n, int p, int* pos)
{
    for (int j = 1; j <= n; ++j) {
        int idx = p + j - 1;
        if (idx > n)
            idx -= n;
        pos[j - 1] = idx - 1;
    }
}

namespace {

// Number of values 0, s, 2s, ... that are at most the bound and leave a rest of 0 or
// more (a float difference R - a is negative exactly when a > R).
std::int64_t innerCount(float bound, float step, float rest)
{
    if (rest < 0)
        return 0;
    const double s = step;
    double byBound = std::floor(static_cast<double>(bound) / s);
    double byRest = std::floor(static_cast<double>(rest) / s);
    while ((byRest + 1) * s <= rest)
        byRest += 1;
    while (byRest > 0 && byRest * s > rest)
        byRest -= 1;
    while ((byBound + 1) * s <= bound)
        byBound += 1;
    while (byBound > 0 && byBound * s > bound)
        byBound -= 1;
    return static_cast<std::int64_t>(std::min(byBound, byRest)) + 1;
}

// The walk itself, for levels whose amounts are not all whole numbers.
struct CountWalk {
    const GridPlan& plan;
    const int* pos;
    std::int64_t count = 0;

    void level(int j, float rest)  // j: 0-based position, below n - 1
    {
        const int item = pos[j];
        const float bound = plan.limit[item];
        const float step = plan.step[item];
        if (j == plan.n - 2) {
            count += innerCount(bound, step, rest);
            return;
        }
        for (float a = 0; a <= bound; a = a + step) {
            const float r = rest - a;
            if (r < 0)
                break;
            level(j + 1, r);
        }
    }
};

// Bounds of a level beyond this are not worked out in closed form (their sums would
// leave the whole numbers that floats hold exactly).
constexpr float kWholeBound = 1e6f;

bool whole(float v) { return v <= kWholeBound && v == std::floor(v); }

}  // namespace

bool wholeGrid(const GridPlan& plan)
{
    for (int k = 0; k < plan.n; ++k)
        if (!(plan.limit[k] >= 0 && whole(plan.limit[k]) && plan.step[k] >= 1 && whole(plan.step[k])))
            return false;
    return true;
}

LevelCounts::LevelCounts(const GridPlan& plan, const int* pos) : levels_(plan.n - 1)
{
    // No rest is above the largest total less the fixed part, and the sums are whole: the
    // counts stop at that rest, where the combinations with larger sums can never fit.
    float totals[8];
    const int nt = passTotals(plan.fixedTotal, totals);
    const float most = *std::max_element(totals, totals + nt) - plan.fixedScaled;
    const std::size_t cap = most >= 0 && most < kWholeBound ? static_cast<std::size_t>(most)
                                                            : std::numeric_limits<std::size_t>::max();
    // Points of the levels below j with a sum of exactly w, from the innermost level out.
    std::vector<std::int64_t> exactly{1}, prefix, next;
    for (int j = levels_ - 1; j >= 0; --j) {
        const float bound = plan.limit[pos[j]];
        const float step = plan.step[pos[j]];
        int s = 1, values = 0;  // a negative bound: the level takes no value
        if (!(bound < 0)) {
            if (!(step >= 1 && step <= kWholeBound && step == std::floor(step) && bound <= kWholeBound &&
                  bound == std::floor(bound))) {
                whole_ = false;  // also a bound or step that is not a number
                return;
            }
            s = static_cast<int>(step);
            values = static_cast<int>(bound) / s + 1;
        }
        const std::size_t top =
            std::min(exactly.size() - 1 + static_cast<std::size_t>(values > 0 ? (values - 1) * s : 0), cap);
        // Sliding sums over every s-th entry: the level takes 0, s, ..., (values - 1) s.
        prefix.assign(top + 1, 0);
        next.assign(top + 1, 0);
        const std::size_t stride = static_cast<std::size_t>(s);
        const std::size_t span = static_cast<std::size_t>(values) * stride;
        for (std::size_t w = 0; w <= top; ++w) {
            const std::int64_t here = w < exactly.size() ? exactly[w] : 0;
            prefix[w] = here + (w >= stride ? prefix[w - stride] : 0);
            next[w] = prefix[w] - (w >= span ? prefix[w - span] : 0);
        }
        exactly.swap(next);
        std::vector<std::int64_t>& atMost = atMost_[static_cast<std::size_t>(j)];
        atMost.resize(exactly.size());
        std::int64_t sum = 0;
        for (std::size_t w = 0; w < exactly.size(); ++w)
            atMost[w] = sum += exactly[w];
    }
}

std::int64_t LevelCounts::below(int j, float rest) const
{
    if (!(rest >= 0))
        return 0;
    if (j >= levels_)
        return 1;  // the last position takes the rest
    const std::vector<std::int64_t>& atMost = atMost_[static_cast<std::size_t>(j)];
    const float largest = static_cast<float>(atMost.size() - 1);  // a whole number below 2^24
    if (rest >= largest)
        return atMost.back();
    return atMost[static_cast<std::size_t>(rest)];  // sums of whole values at most the rest
}

std::int64_t countGridPoints(const GridPlan& plan)
{
    float totals[8];
    const int nt = passTotals(plan.fixedTotal, totals);
    std::int64_t count = 0;
    for (int p = 1; p <= plan.n; ++p) {
        int pos[7];
        passOrder(plan.n, p, pos);
        const LevelCounts levels(plan, pos);
        for (int ti = 0; ti < nt; ++ti) {
            const float rest = totals[ti] - plan.fixedScaled;
            if (plan.n == 1) {
                count += rest >= 0 ? 1 : 0;
            } else if (levels.whole()) {
                count += levels.below(0, rest);
            } else {
                CountWalk walk{plan, pos};
                walk.level(0, rest);
                count += walk.count;
            }
        }
    }
    return count;
}

void GridProgress::update(void* self)
{
    auto* g = static_cast<GridProgress*>(self);
    if (g->visited == nullptr)
        return;
    const std::int64_t all = g->visited->load(std::memory_order_relaxed);
    const std::int64_t visited = all - all % 2000;
    if (visited < 2000 || g->hooks == nullptr)
        return;
    const double elapsed =
        std::chrono::duration<double>(Pump::Clock::now() - g->start).count();
    double remaining = vb::Int(static_cast<double>(g->counted - visited) * elapsed / static_cast<double>(visited + 2000));
    if (remaining < 0)
        remaining = 0;
    const QString text = remainingTimeText(static_cast<std::int64_t>(remaining));
    if (text != g->shown) {
        g->shown = text;
        g->hooks->progress(text);
    }
}

void roundingSearch(const RoundingPlan& plan, const std::array<float, 7>& x, Scorer& scorer,
                    std::array<float, 7>& y)
{
    std::array<float, 7> lo{}, hi{}, unit = plan.unit;
    for (int k = 0; k < plan.n; ++k) {
        const float c = vb::Int(x[k] / unit[k]);
        lo[k] = unit[k] * (c - static_cast<float>(plan.halfWidth));
        hi[k] = unit[k] * (c + static_cast<float>(plan.halfWidth));
    }
    const int loops = plan.fixedTotal ? plan.n - 1 : plan.n;  // items that loop
    for (int k = loops; k < 7; ++k)
        lo[k] = hi[k] = 0;
    for (int k = 0; k < 7; ++k) {
        if (lo[k] < 0)
            lo[k] = 0;
        if (hi[k] < 0)
            hi[k] = 0;
    }
    float c[7] = {};
    // Nested loops over the looping items, item 1 outermost.
    struct Walk {
        const RoundingPlan& plan;
        const std::array<float, 7>& lo;
        const std::array<float, 7>& hi;
        const std::array<float, 7>& unit;
        int loops;
        Scorer& scorer;
        float* c;
        void level(int k, float rest)
        {
            if (k == loops) {
                if (plan.fixedTotal) {
                    if (rest < 0)
                        return;
                    c[plan.n - 1] = rest;
                }
                scorer.add(c);
                return;
            }
            for (float a = lo[k]; a <= hi[k]; a = a + unit[k]) {
                if (a + unit[k] == a)
                    throw vb::Error(vb::kOverflow);  // the window would never end
                c[k] = a;
                level(k + 1, rest - a);
            }
        }
    } walk{plan, lo, hi, unit, loops, scorer, c};
    walk.level(0, plan.freeTotal);
    scorer.flush();
    if (scorer.anySelected())
        y = scorer.selected();
}

std::int64_t parallelFromPoints = 200000;
std::int64_t gridTaskPoints = 0;

std::atomic<void (*)()> pieceHook{nullptr};

int gridThreads()
{
    // The window's thread is the last core: it walks pieces too, between its pumps, and
    // sees a stop request without having to be woken for it.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores <= 2 ? 1 : static_cast<int>(std::min(cores - 1, 256u));
}

std::vector<GridTask> gridTasks(const GridPlan& plan, std::int64_t largest)
{
    std::vector<GridTask> tasks;
    float totals[8];
    const int nt = passTotals(plan.fixedTotal, totals);
    for (int p = 1; p <= plan.n; ++p) {
        int pos[7];
        passOrder(plan.n, p, pos);
        const LevelCounts levels(plan, pos);
        // A piece too large is split by the values of its next position, in their order.
        auto split = [&](auto& self, GridTask task) -> void {
            if (plan.n == 1 || !levels.whole()) {
                if (plan.n == 1)
                    task.points = task.rest >= 0 ? 1 : 0;
                if (task.points != 0)
                    tasks.push_back(task);
                return;
            }
            task.points = levels.below(task.depth, task.rest);
            if (task.points == 0)
                return;
            if (task.points <= largest || task.depth >= plan.n - 2) {
                tasks.push_back(task);
                return;
            }
            const int item = pos[task.depth];
            const float bound = plan.limit[item];
            const float step = plan.step[item];
            const float rest = task.rest;
            GridTask part = task;
            part.depth = task.depth + 1;
            for (float a = 0; a <= bound; a = a + step) {
                const float r = rest - a;
                if (r < 0)
                    break;
                part.c[item] = a;
                part.rest = r;
                self(self, part);
            }
        };
        for (int ti = 0; ti < nt; ++ti) {
            GridTask task;
            task.pass = p;
            task.total = totals[ti];
            task.rest = totals[ti] - plan.fixedScaled;
            split(split, task);
        }
    }
    return tasks;
}

namespace {

struct Record {
    std::int64_t index = 0;  // position of the candidate in its piece
    float error = 0;
    float price = 0;
    std::array<float, 7> c{};
};

// What one piece leaves for the merge: its point count and the candidates that can be
// selected whatever the pieces before it selected. Before the piece's first candidate that
// meets the tolerances, a candidate can only be selected by an error below every earlier
// one of the piece; from the first meeting candidate on, only meeting candidates cheaper
// than every earlier meeting one of the piece. Each on cache lines of its own: neighbouring
// pieces run on different threads, and the point count changes with every tile.
struct alignas(64) TaskOutcome {
    std::int64_t points = 0;
    std::vector<Record> byError;
    std::vector<Record> byPrice;
    int fault = 0;  // error number of an arithmetic fault
};

struct Abort {};

// What a piece learns from the pieces before it in the walk's order that are done. The
// merge selects a candidate only below everything selected before it: so none of a
// piece's candidates can be selected by an error not below the least error of a piece
// before it, and once a piece before it met the tolerances (the price rule then being in
// force from that piece on), none but meeting candidates cheaper than that piece's
// cheapest. A piece keeps no candidate the merge could not select: fewer candidates to
// keep, hand over and merge.
struct PieceBound {
    float error = std::numeric_limits<float>::infinity();
    bool met = false;
    float price = std::numeric_limits<float>::infinity();  // with met only
};

// The bounds the pieces that are done leave, for every piece; read and written by any
// thread at any time. Each value only ever goes down (or met from false to true), so
// whatever a reader sees, also half of what a piece leaves, bounds the merge as above.
// The pieces are summed up by groups as well, so that a piece's bound is read from a
// few groups and a few pieces.
class PieceBounds {
public:
    explicit PieceBounds(std::size_t pieces) : pieces_(pieces), groups_(pieces / kGroup + 1) {}

    void done(std::size_t t, const PieceBound& b)
    {
        for (Slot* slot : {&pieces_[t], &groups_[t / kGroup]}) {
            lower(slot->error, b.error);
            if (b.met) {
                lower(slot->price, b.price);
                slot->met.store(true, std::memory_order_relaxed);
            }
        }
    }

    PieceBound before(std::size_t t) const
    {
        PieceBound b;
        for (std::size_t g = 0; g < t / kGroup; ++g)
            merge(b, groups_[g]);
        for (std::size_t j = t / kGroup * kGroup; j < t; ++j)
            merge(b, pieces_[j]);
        return b;
    }

private:
    static constexpr std::size_t kGroup = 64;
    struct Slot {
        std::atomic<float> error{std::numeric_limits<float>::infinity()};
        std::atomic<float> price{std::numeric_limits<float>::infinity()};
        std::atomic<bool> met{false};
    };
    static void lower(std::atomic<float>& to, float v)
    {
        float now = to.load(std::memory_order_relaxed);
        while (v < now && !to.compare_exchange_weak(now, v, std::memory_order_relaxed)) {
        }
    }
    static void merge(PieceBound& b, const Slot& slot)
    {
        b.error = std::min(b.error, slot.error.load(std::memory_order_relaxed));
        if (slot.met.load(std::memory_order_relaxed)) {
            b.met = true;
            b.price = std::min(b.price, slot.price.load(std::memory_order_relaxed));
        }
    }
    std::vector<Slot> pieces_;
    std::vector<Slot> groups_;
};

// Scores the points of pieces block by block and keeps their outcomes. Every few
// thousand points it reports them to `progress`, which may end the piece by throwing.
template <class Progress>
struct TaskWorker {
    const GridPlan& plan;
    const BatchSetup& setup;
    std::atomic<std::int64_t>& visited;
    Progress& progress;
    // Grids of whole numbers with two or more items are walked by tiles, the others
    // point by point into blocks.
    bool tiles = wholeGrid(plan) && plan.n >= 2;
    KernelSetup kernel = kernelSetup(setup);
    TaskOutcome* out = nullptr;
    BlockPacker<TaskWorker> packer{plan.n, *this};
    TileFiller<TaskWorker> filler{plan, *this};
    BlockOut result{};
    int unreported = 0;
    bool met = false;
    float minError = std::numeric_limits<float>::infinity();
    float minPrice = 0;

    Record record(int lane, float error, float price)
    {
        Record r;
        r.index = out->points + lane;
        r.error = error;
        r.price = price;
        for (int k = 0; k < plan.n; ++k)
            r.c[k] = tiles ? filler.amount(k, lane) : packer.block.c[k][lane];
        return r;
    }

    // The candidates of a block that the piece keeps, one by one: only for blocks where
    // the block's least error or price says there is one.
    void keep(int points)
    {
        for (int l = 0; l < points; ++l) {
            const float e = result.error[l];
            const bool meets = result.meets[l] != 0;
            if (!met) {
                if (meets) {
                    met = true;
                    minPrice = result.price[l];
                    out->byPrice.push_back(record(l, e, minPrice));
                } else if (e < minError) {
                    minError = e;
                    out->byError.push_back(record(l, e, result.price[l]));
                }
            } else if (meets && result.price[l] < minPrice) {
                minPrice = result.price[l];
                out->byPrice.push_back(record(l, e, minPrice));
            }
        }
    }

    // A block of `points` grid points, scored as `lanes` lanes.
    void operator()(int points, int lanes)
    {
        scoreKernelBlock(kernel, packer.block, lanes, result);
        scored(points);
    }

    // The lanes of a tile, `points` of them.
    void operator()(int points)
    {
        scoreKernelTile(kernel, filler.roles, filler.c, filler.lanes, points, result);
        scored(points);
    }

    void scored(int points)
    {
        if (result.nonFinite) {
            out->fault = vb::kOverflow;
            throw Abort{};
        }
        if (met ? result.minMeetingPrice < minPrice : result.anyMeets || result.minError < minError)
            keep(points);
        out->points += points;
        unreported += points;
        if (unreported >= 4096)
            report();
    }

    void report()
    {
        visited.fetch_add(unreported, std::memory_order_relaxed);
        const int done = unreported;
        unreported = 0;
        progress(done);
    }

    // Walks a piece, keeping only candidates within what the pieces before it leave;
    // returns what it leaves for the pieces after it.
    PieceBound run(const GridTask& task, TaskOutcome& outcome, const PieceBound& before)
    {
        out = &outcome;
        met = before.met;
        minError = before.error;
        minPrice = before.met ? before.price : 0;
        if (tiles) {
            filler.run(task);
        } else {
            packer.fill = 0;
            packTask(plan, task, packer);
            packer.finish();
        }
        report();
        PieceBound after;
        after.error = minError;
        after.met = met;
        after.price = met ? minPrice : after.price;
        return after;
    }
};

// The merge, piece after piece, as the single walk would have selected.
void mergeOutcomes(const std::vector<TaskOutcome>& outcomes, const ScoreSetup& setup, RunLines& lines,
                   std::array<float, 7>& x)
{
    // The selection first, on the errors and prices the kernels gave (those of the single
    // scoring). Of the descriptions, only the newest three stay in the result lines, and
    // the one before them lends the oldest its error: only these four are written, each
    // with the counts it had, the others only counted.
    struct Taken {
        const Record* record;
        std::int64_t evaluations;
        bool rule;
    };
    std::vector<Taken> taken;
    Selection sel;
    std::int64_t base = lines.evaluations;
    auto take = [&](const Record& r, bool rule) {
        sel.priceRule = rule;
        taken.push_back({&r, base + r.index + 1, rule});
        sel.any = true;
        sel.bestError = r.error;
        sel.bestPrice = r.price;
    };
    for (const TaskOutcome& out : outcomes) {
        if (sel.priceRule) {
            for (const Record& r : out.byPrice)
                if (r.price < sel.bestPrice)
                    take(r, true);
        } else {
            for (const Record& r : out.byError)
                if (!sel.any || r.error < sel.bestError)
                    take(r, false);
            for (std::size_t i = 0; i < out.byPrice.size(); ++i)
                if (i == 0 || out.byPrice[i].price < sel.bestPrice)
                    take(out.byPrice[i], true);
        }
        base += out.points;
    }
    constexpr std::size_t kWritten = 4;
    const std::size_t first = taken.size() > kWritten ? taken.size() - kWritten : 0;
    lines.descriptions += static_cast<int>(first);
    for (std::size_t i = first; i < taken.size(); ++i) {
        Candidate cand;
        scoreCandidate(setup, taken[i].record->c.data(), cand);
        lines.evaluations = taken[i].evaluations;
        describe(lines, cand, taken[i].rule);
    }
    lines.evaluations = base;
    if (sel.any)
        x = taken.back().record->c;
}

// Everything the worker threads of one grid search read and write.
struct SharedSearch {
    SharedSearch(const GridPlan& p, const BatchSetup& b) : plan(p), setup(b) {}

    // The pieces, worked out on the calling thread while the workers wake; fixed from
    // then on. Without pieces (a search that failed before it had them) the workers end.
    void handOut(std::vector<GridTask> pieces)
    {
        tasks = std::move(pieces);
        order.resize(tasks.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Larger pieces first, so that the threads end together; merged in the walk's order.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return tasks[a].points > tasks[b].points; });
        outcomes = std::vector<TaskOutcome>(tasks.size());
        bounds = std::make_unique<PieceBounds>(tasks.size());
        markReady();
    }
    void giveUp()
    {
        stop = true;
        markReady();
    }
    void markReady()
    {
        {
            const std::lock_guard<std::mutex> lock(endMutex);
            ready.store(true, std::memory_order_release);
        }
        handedOut.notify_all();
    }
    // A worker woken for the search waits for its pieces: they come within a fraction of
    // a millisecond, so it first looks again and again, and sleeps only after that.
    void awaitPieces()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (!ready.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        std::unique_lock<std::mutex> lock(endMutex);
        handedOut.wait(lock, [this] { return ready.load(std::memory_order_acquire); });
    }

    const GridPlan plan;
    const BatchSetup setup;
    std::vector<GridTask> tasks;
    std::vector<std::size_t> order;  // the pieces in the order they are handed out
    std::vector<TaskOutcome> outcomes;
    std::unique_ptr<PieceBounds> bounds;
    std::atomic<bool> ready{false};
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> visited{0};
    // The pieces done and the workers that have ended, which the calling thread waits
    // for between pumps.
    std::mutex endMutex;
    std::condition_variable ended;
    std::condition_variable handedOut;
    std::size_t piecesDone = 0;
    int finished = 0;
};

// The points of the largest piece: small enough that every thread gets many pieces,
// large enough that what a piece costs besides its points does not count.
std::int64_t largestPiece(std::int64_t all, int threads)
{
    if (gridTaskPoints > 0)
        return gridTaskPoints;
    return std::max<std::int64_t>(all / (std::max(threads, 1) * 32), 50000);
}

// The search on the calling thread: the pump is ticked with the points done, and a stop
// request ends the search before the next points are scored.
void searchOnCallingThread(const GridPlan& plan, const BatchSetup& batchSetup, const std::vector<GridTask>& tasks,
                           const ScoreSetup& setup, RunLines& lines, Pump& pump,
                           std::atomic<std::int64_t>& visited, std::array<float, 7>& x)
{
    std::vector<TaskOutcome> outcomes(tasks.size());
    auto progress = [&pump](int done) {
        pump.tick(done);
        if (pump.stopRequested())
            throw StopRequest{};
    };
    TaskWorker<decltype(progress)> worker{plan, batchSetup, visited, progress};
    PieceBound bound;  // one piece after the other: what the last one left
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        try {
            bound = worker.run(tasks[t], outcomes[t], bound);
        } catch (const Abort&) {
        }
        if (outcomes[t].fault)
            throw vb::Error(outcomes[t].fault);
    }
    mergeOutcomes(outcomes, setup, lines, x);
}

// Walks the piece handed out `i`-th with `worker`, keeps what it leaves and counts it
// done for the calling thread that waits on the pieces.
template <class Worker>
void walkPiece(SharedSearch& g, Worker& worker, std::size_t i)
{
    const std::size_t t = g.order[i];
    TaskOutcome& out = g.outcomes[t];
    std::feclearexcept(FE_ALL_EXCEPT);
    try {
        const PieceBound after = worker.run(g.tasks[t], out, g.bounds->before(t));
        if (!out.fault)
            out.fault = arithmeticFault();
        if (!out.fault)
            g.bounds->done(t, after);
    } catch (const Abort&) {
    } catch (...) {
        out.fault = vb::kInvalidCall;
    }
    bool last;
    {
        const std::lock_guard<std::mutex> lock(g.endMutex);
        last = ++g.piecesDone == g.order.size();
    }
    if (last)
        g.ended.notify_one();
}

// One worker: takes the next piece until none is left or the search is stopped, and
// counts its own end for the calling thread.
void runPieces(std::shared_ptr<SharedSearch> st)
{
    SharedSearch& g = *st;
    auto progress = [&g](int) {
        if (g.stop.load(std::memory_order_relaxed))
            throw Abort{};
    };
    g.awaitPieces();
    TaskWorker<decltype(progress)> worker{g.plan, g.setup, g.visited, progress};
    for (;;) {
        const std::size_t i = g.next.fetch_add(1);
        if (i >= g.order.size() || g.stop.load(std::memory_order_relaxed))
            break;
        if (void (*hook)() = pieceHook.load())
            hook();
        walkPiece(g, worker, i);
    }
    {
        const std::lock_guard<std::mutex> lock(g.endMutex);
        ++g.finished;
    }
    g.ended.notify_one();
}

// Leaves the workers that have not ended to themselves: they own what they still use,
// and see the stop before their next few thousand points.
void letGo(SharedSearch& shared)
{
    shared.stop = true;
}

// The calling thread takes pieces too, with the workers (one fewer than the cores) every
// core scores. Its pump comes due by the clock as it would while it waited, at the end
// of a batch of points; the pump's events keep the arithmetic flags they raise apart
// from the piece's (the flags the pump sees are the ones it would see waiting). A stop,
// or a failing pump, ends the piece at once and lets the workers go.
void takePiecesHere(SharedSearch& g, Pump& pump, std::atomic<std::int64_t>& visited)
{
    std::fexcept_t outside;
    std::fegetexceptflag(&outside, FE_ALL_EXCEPT);
    std::exception_ptr ended;
    auto progress = [&](int done) {
        std::fexcept_t piece;
        std::fegetexceptflag(&piece, FE_ALL_EXCEPT);
        std::fesetexceptflag(&outside, FE_ALL_EXCEPT);
        visited.store(g.visited.load(std::memory_order_relaxed), std::memory_order_relaxed);
        try {
            pump.tick(done);
            if (pump.stopRequested())
                throw StopRequest{};
        } catch (...) {
            ended = std::current_exception();
            throw Abort{};
        }
        std::fegetexceptflag(&outside, FE_ALL_EXCEPT);
        std::fesetexceptflag(&piece, FE_ALL_EXCEPT);
    };
    TaskWorker<decltype(progress)> worker{g.plan, g.setup, g.visited, progress};
    for (;;) {
        const std::size_t i = g.next.fetch_add(1);
        if (i >= g.order.size())
            break;
        walkPiece(g, worker, i);
        if (ended) {
            letGo(g);
            std::rethrow_exception(ended);
        }
    }
    std::fesetexceptflag(&outside, FE_ALL_EXCEPT);
}

// The window stays alive while the pieces run: it is pumped by the clock, and the wait
// ends as soon as the last piece is done (or the last worker has ended), whether or not
// the other workers have ended yet. A stop, or a failing pump, lets the workers go.
void waitForPieces(SharedSearch& shared, int started, Pump& pump, std::atomic<std::int64_t>& visited)
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(shared.endMutex);
            if (shared.ended.wait_for(lock, std::chrono::milliseconds(2), [&] {
                    return shared.piecesDone == shared.order.size() || shared.finished == started;
                }))
                return;
        }
        visited.store(shared.visited.load(std::memory_order_relaxed), std::memory_order_relaxed);
        try {
            pump.tick(std::numeric_limits<int>::max() / 2);
        } catch (...) {
            letGo(shared);
            throw;
        }
        if (pump.stopRequested()) {
            letGo(shared);
            throw StopRequest{};
        }
    }
}

}  // namespace

bool gridSearch(const GridPlan& plan, const ScoreSetup& setup, RunLines& lines, Pump& pump,
                std::atomic<std::int64_t>& visited, std::array<float, 7>& x, int threads, std::int64_t points)
{
    const BatchSetup batchSetup = makeBatchSetup(setup);
    if (threads <= 0) {
        const std::vector<GridTask> tasks = gridTasks(plan, largestPiece(points, threads));
        searchOnCallingThread(plan, batchSetup, tasks, setup, lines, pump, visited, x);
        return true;
    }

    // What the workers use lives in one shared state that each of them keeps alive: on a
    // stop the search returns at once, and a worker still busy with its piece finishes it
    // (or sees the stop a few thousand points later) on data that is its own, never on
    // the caller's. Waking a thread takes the system a while: the workers are woken
    // first, and the pieces worked out meanwhile.
    auto shared = std::make_shared<SharedSearch>(plan, batchSetup);
    const int started = WorkerPool::shared().run([shared] { runPieces(shared); }, threads);
    if (started == 0)
        return false;  // no threads to be had: the caller walks on its own thread
    try {
        shared->handOut(gridTasks(plan, largestPiece(points, threads)));
    } catch (...) {
        shared->giveUp();
        throw;
    }
    takePiecesHere(*shared, pump, visited);
    waitForPieces(*shared, started, pump, visited);
    // Every piece is done, each counted under the mutex after its outcome: the outcomes
    // are all here. The workers go back to the pool on their own.
    visited.store(shared->visited.load());
    for (const TaskOutcome& out : shared->outcomes)
        if (out.fault)
            throw vb::Error(out.fault);
    mergeOutcomes(shared->outcomes, setup, lines, x);
    return true;
}

}  // namespace talvenor::calc
