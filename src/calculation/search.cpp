#include "calculation/search.h"

#include "platform/vbnum.h"

#include <cfenv>
#include <cmath>
#include <limits>
#include <system_error>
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
    scoreBatch(batchSetup_, batch_, out_);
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

struct CountWalk {
    const GridPlan& plan;
    const int* pos;
    Pump& pump;
    std::int64_t count = 0;

    void level(int j, float rest)  // j: 0-based position, below n - 1
    {
        const int item = pos[j];
        const float bound = plan.limit[item];
        const float step = plan.step[item];
        if (j == plan.n - 2) {
            const std::int64_t k = innerCount(bound, step, rest);
            count += k;
            pump.tick(static_cast<int>(k / 4 + 1));
            if (pump.stopRequested())
                throw StopRequest{};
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

}  // namespace

std::int64_t countGridPoints(const GridPlan& plan, Pump& pump)
{
    float totals[8];
    const int nt = passTotals(plan.fixedTotal, totals);
    std::int64_t count = 0;
    for (int p = 1; p <= plan.n; ++p) {
        int pos[7];
        passOrder(plan.n, p, pos);
        for (int ti = 0; ti < nt; ++ti) {
            const float rest = totals[ti] - plan.fixedScaled;
            if (plan.n == 1) {
                count += rest >= 0 ? 1 : 0;
                continue;
            }
            CountWalk walk{plan, pos, pump};
            walk.level(0, rest);
            count += walk.count;
        }
    }
    return count;
}

void GridProgress::update(void* self)
{
    auto* g = static_cast<GridProgress*>(self);
    if (g->scorer == nullptr && g->visited == nullptr)
        return;
    const std::int64_t all = g->visited ? g->visited->load(std::memory_order_relaxed) : g->scorer->scoredInSearch();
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

void gridSearch(const GridPlan& plan, Scorer& scorer, std::array<float, 7>& x)
{
    auto sink = [&scorer](const float* point) { scorer.add(point); };
    walkPasses(plan, 1, plan.n, sink);
    scorer.flush();
    if (scorer.anySelected())
        x = scorer.selected();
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

namespace {

struct Record {
    std::int64_t index = 0;  // position of the candidate in its pass
    float error = 0;
    float price = 0;
    std::array<float, 7> c{};
};

// What one pass leaves for the merge: its point count and the candidates that can be
// selected whatever the passes before it selected. Before the pass's first candidate that
// meets the tolerances, a candidate can only be selected by an error below every earlier
// one of the pass; from the first meeting candidate on, only meeting candidates cheaper
// than every earlier meeting one of the pass.
struct PassOutcome {
    std::int64_t points = 0;
    std::vector<Record> byError;
    std::vector<Record> byPrice;
    int fault = 0;  // error number of an arithmetic fault
};

struct Abort {};

struct PassWorker {
    const GridPlan& plan;
    const BatchSetup& setup;
    const std::atomic<bool>& stop;
    std::atomic<std::int64_t>& visited;
    PassOutcome& out;
    BatchIn batch{};
    BatchOut result{};
    int lanes = 0;
    int unreported = 0;
    bool met = false;
    float minError = std::numeric_limits<float>::infinity();
    float minPrice = 0;

    Record record(int lane, float error, float price)
    {
        Record r;
        r.index = out.points;
        r.error = error;
        r.price = price;
        for (int k = 0; k < plan.n; ++k)
            r.c[k] = batch.c[k][lane];
        return r;
    }

    void flush()
    {
        scoreBatch(setup, batch, result);
        for (int l = 0; l < lanes; ++l) {
            const float e = result.error[l];
            if (!std::isfinite(e)) {
                out.fault = vb::kOverflow;
                throw Abort{};
            }
            const bool meets = result.meets[l] != 0;
            if (!met) {
                if (meets) {
                    met = true;
                    minPrice = result.price[l];
                    out.byPrice.push_back(record(l, e, minPrice));
                } else if (e < minError) {
                    minError = e;
                    out.byError.push_back(record(l, e, result.price[l]));
                }
            } else if (meets && result.price[l] < minPrice) {
                minPrice = result.price[l];
                out.byPrice.push_back(record(l, e, minPrice));
            }
            out.points += 1;
        }
        unreported += lanes;
        lanes = 0;
        if (unreported >= 4096) {
            visited.fetch_add(unreported, std::memory_order_relaxed);
            unreported = 0;
            if (stop.load(std::memory_order_relaxed))
                throw Abort{};
        }
    }

    void operator()(const float* point)
    {
        for (int k = 0; k < plan.n; ++k)
            batch.c[k][lanes] = point[k];
        if (++lanes == kLanes)
            flush();
    }

    void run(int p)
    {
        walkPasses(plan, p, p, *this);
        if (lanes > 0)
            flush();
        visited.fetch_add(unreported, std::memory_order_relaxed);
    }
};

}  // namespace

bool gridSearchParallel(const GridPlan& plan, const ScoreSetup& setup, RunLines& lines, Pump& pump,
                        std::atomic<std::int64_t>& visited, std::array<float, 7>& x)
{
    const int n = plan.n;
    const BatchSetup batchSetup = makeBatchSetup(setup);
    std::atomic<bool> stop{false};
    std::atomic<int> finished{0};
    std::vector<PassOutcome> outcomes(static_cast<std::size_t>(n));
    std::vector<std::thread> workers;
    auto work = [&](int p) {
        PassOutcome& out = outcomes[static_cast<std::size_t>(p - 1)];
        std::feclearexcept(FE_ALL_EXCEPT);
        try {
            PassWorker worker{plan, batchSetup, stop, visited, out};
            worker.run(p);
            out.fault = arithmeticFault();
        } catch (const Abort&) {
        } catch (...) {
            out.fault = vb::kInvalidCall;
        }
        finished.fetch_add(1);
    };
    try {
        for (int p = 1; p <= n; ++p)
            workers.emplace_back(work, p);
    } catch (const std::system_error&) {
        // No threads to be had: the caller walks the passes one after the other.
        stop = true;
        for (std::thread& t : workers)
            t.join();
        visited = 0;
        return false;
    }
    // The window stays alive while the passes run: it is pumped by the clock, and a stop
    // request reaches the workers within a few thousand points.
    while (finished.load() < n) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!stop.load()) {
            try {
                pump.tick(std::numeric_limits<int>::max() / 2);
            } catch (...) {
                stop = true;
                for (std::thread& t : workers)
                    t.join();
                throw;
            }
            if (pump.stopRequested())
                stop = true;
        }
    }
    for (std::thread& t : workers)
        t.join();
    if (stop.load())
        throw StopRequest{};
    for (const PassOutcome& out : outcomes)
        if (out.fault)
            throw vb::Error(out.fault);

    // The merge, pass after pass, as the single walk would have selected.
    Selection sel;
    std::array<float, 7> best{};
    const std::int64_t base0 = lines.evaluations;
    std::int64_t base = base0;
    auto take = [&](const Record& r, bool rule) {
        Candidate cand;
        scoreCandidate(setup, r.c.data(), cand);
        sel.priceRule = rule;
        lines.evaluations = base + r.index + 1;
        describe(lines, cand, sel.priceRule);
        sel.keep(cand);
        best = r.c;
    };
    for (const PassOutcome& out : outcomes) {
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
    lines.evaluations = base;
    if (sel.any)
        x = best;
    return true;
}

}  // namespace talvenor::calc
