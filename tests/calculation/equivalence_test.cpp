// The engine against a plain walk of the calculation's definition: straightforward
// nested loops, every row and every nutrient scored one candidate at a time, no batches
// and no skipped rows. On random sheets both must select the same amounts and leave the
// same counters and result lines.
#include "calc_sheets.h"
#include "kernel_targets.h"

#include "calculation/engine.h"
#include "calculation/scoring.h"
#include "calculation/search.h"
#include "platform/vbnum.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace talvenor::calc;
using namespace talvenor::calc::testing;

namespace {

// Reads a sheet text as the engine reads its inputs: vb::Val parses the text and vb::CSng narrows
// it to single precision. The same conversion reads back the amounts the engine writes, so both
// sides compare as floats.
float sng(const QString& t) { return vb::CSng(vb::Val(t)); }

// Holds a whole reference run in one object. run fills the working data from the sheet, grid walks
// the coarse search and leaves its best mix in x, and rounding searches around x on the rounding
// units and leaves its best in y. score and scoreAndSelect serve both searches, and the selection
// state below carries over between their calls.
struct Reference {
    // Working data.
    int n = 0;
    // Row indices of the ticked rows in sheet order; only the first n are set.
    int item[7] = {};
    // T is the typed total cut to its whole part. r scales unticked amounts to a total of 1000,
    // e.g. T = 500 gives r = 2.
    float T = 0, r = 0;
    bool tick[10] = {};
    // Slot 10 of amount holds the sum of the unticked amounts. X[x][i] is nutrient x of row i, in
    // percent.
    float amount[11] = {}, X[4][11] = {}, price[11] = {};
    // D is the design content, f = 1 + loss/100 multiplies a computed content before it is
    // compared with D, and t = D / f bounds the grid amounts.
    float D[4] = {}, f[4] = {}, t[4] = {};
    float unit[7] = {};
    bool pricePriority = false;
    // Search state.
    float c[7] = {};
    // -1 means nothing has been selected yet, a value the sum of squares in score never takes.
    float bestError = -1, bestPrice = 0;
    // True once the selected candidate met the price-priority tolerances; from then on price
    // decides instead of error.
    bool rule = false;
    float best[7] = {};
    RunLines lines;
    std::int64_t gridPoints = 0, counted = 0;

    // c[k] is the amount of the k-th ticked item; unticked rows add amount times r. Nutrient sums
    // are rounded to one decimal before being divided by the total. With a zero total, contents
    // and price stay 0. Example: 1000 of a 46 % N item gives 46000, then 460.0, then C = 460 /
    // 1000 * 100 = 46.
    Candidate score()
    {
        float tot = 0, nut[4] = {0, 0, 0, 0}, cost = 0;
        int k = 0;
        // k advances only on ticked rows, so the order of c follows item.
        for (int i = 0; i < 10; ++i) {
            if (tick[i]) {
                const float a = c[k];
                k = k + 1;
                tot = tot + a;
                for (int x = 0; x < 4; ++x)
                    nut[x] = nut[x] + a * X[x][i];
                cost = cost + a * price[i];
            } else {
                tot = tot + r * amount[i];
                for (int x = 0; x < 4; ++x)
                    nut[x] = nut[x] + amount[i] * X[x][i] * r;
                cost = cost + amount[i] * price[i] * r;
            }
        }
        for (int x = 0; x < 4; ++x)
            nut[x] = vb::Round(nut[x] / 100.0f, 1);
        Candidate o;
        float C[4] = {0, 0, 0, 0};
        float p = 0;
        if (tot != 0) {
            for (int x = 0; x < 4; ++x)
                C[x] = nut[x] / tot * 100.0f;
            p = cost / tot;
        }
        float E = 0, A = 0, S = 0;
        int m = 0;
        float d[4] = {0, 0, 0, 0};
        // Only designed nutrients (D > 0) add error and terms. S sums the N, P2O5 and K2O
        // deviations, and A is only kept for four items or fewer.
        for (int x = 0; x < 4; ++x) {
            if (D[x] > 0) {
                m = m + 1;
                d[x] = f[x] * C[x] - D[x];
                E = E + d[x] * d[x];
                if (x < 3)
                    S = S + d[x];
                if (n <= 4)
                    A = A + std::fabs(d[x]);
            }
        }
        // The NPK sum is weighted 6 with one item and 3 otherwise. Example with two items, d =
        // (0.3, -0.2, 0) and S = 0.1: E = 0.09 + 0.04 + 3 * 0.01 = 0.16.
        const int w = n == 1 ? 6 : 3;
        E = E + static_cast<float>(w) * S * S;
        m = m + w;
        // A candidate meets only with price priority on, every deviation within 0.25 and S between
        // -0.1 and 0.25; an undesigned nutrient has d = 0 and passes.
        bool meets = true;
        if (!pricePriority)
            meets = false;
        for (int x = 0; x < 4; ++x)
            if (std::fabs(d[x]) > 0.25)
                meets = false;
        if (S < -0.1 || S > 0.25)
            meets = false;
        // With price priority off, rule is cleared at every scoring, so the selection stays on
        // error alone.
        if (!pricePriority)
            rule = false;
        lines.evaluations = lines.evaluations + 1;
        o.price = p;
        for (int x = 0; x < 4; ++x)
            o.deviation[x] = d[x];
        o.npk = S;
        o.error = E;
        o.terms = m;
        o.absSum = A;
        o.meets = meets;
        return o;
    }

    // The first candidate is taken. While none meets, a strictly lower error wins. The first
    // meeting candidate then replaces the selection whatever its error, and after that only a
    // strictly lower price among meeting ones wins. The strict comparisons keep the earliest of
    // equal candidates, and once rule is set a non-meeting candidate is never taken.
    void scoreAndSelect()
    {
        const Candidate o = score();
        bool take = false;
        if (bestError == -1) {
            take = true;
            rule = o.meets;
        } else if (!rule && !o.meets) {
            take = o.error < bestError;
        } else if (!rule && o.meets) {
            take = true;
            rule = true;
        } else if (rule && o.meets) {
            take = o.price < bestPrice;
        }
        if (take) {
            describe(lines, o, rule);
            bestError = o.error;
            bestPrice = o.price;
            for (int k = 0; k < 7; ++k)
                best[k] = c[k];
        }
    }

    // x is the grid's best mix and y the rounding's, both indexed by position in item.
    float x[7] = {}, y[7] = {};

    // Each item's limit starts at 500 and is lowered to the amount that alone would reach a
    // designed t in a total of 1000, then raised by 50 and cut to tens. Example: t = 20 and X = 46
    // give 434.78, then 484.78 / 10 → 48 → 480. The step grows with n squared; n = 2 and limit 480
    // give 480 / 200 * 4 = 9.6, cut to 9.
    void grid(const SheetInput& in)
    {
        float limit[8], step[8];
        // combo2 "9" gives q = 5.5; q only divides the step when check2 is set.
        const double q = vb::Val(in.combo2) / 2 + 1;
        for (int k = 1; k <= n; ++k) {
            const int i = item[k - 1];
            limit[k] = 500;
            for (int xx = 0; xx < 4; ++xx)
                if (X[xx][i] > 0 && t[xx] > 0 && 1000.0f * t[xx] / X[xx][i] < limit[k])
                    limit[k] = 1000.0f * t[xx] / X[xx][i];
            if (limit[k] < 500) {
                limit[k] = vb::Int((limit[k] + 50.0f) / 10.0f) * 10.0f;
                if (limit[k] > 500)
                    limit[k] = 500;
            }
            const float nf = static_cast<float>(n);
            float s;
            if (n <= 5)
                s = limit[k] / 200.0f * nf * nf;
            else if (in.check2 == 0)
                s = limit[k] / 150.0f * nf * nf;
            else
                s = limit[k] / 180.0f * nf * nf;
            // With a fixed total and five or more items, the first two ticked items walk at half
            // step.
            if (n >= 5 && k <= 2 && in.check3 == 1)
                s = s / 2.0f;
            if (in.check2 != 0)
                s = static_cast<float>(s / q);
            // Steps are whole and at least 1, so every level of the walk advances.
            s = vb::Int(s);
            if (s < 1)
                s = 1;
            step[k] = s;
        }
        // Counting with the totals the search walks; then the search.
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 0 only counts the points that pass 1 scores, so counted equals gridPoints.
            // Resetting bestError here keeps the selection to the scoring pass.
            bestError = -1;
            // Each item in turn leads. idx[j] is the item at level j, wrapping past n. Example
            // with n = 3 and p = 2: idx = 2, 3, 1, so items 2 and 3 are walked and item 1 takes
            // the remainder. Levels n and above have bound 0 and step 1 and so run once.
            for (int p = 1; p <= n; ++p) {
                int idx[7];
                float b[7], st[7];
                for (int j = 1; j <= 6; ++j) {
                    if (j <= n) {
                        idx[j] = p + j - 1;
                        if (idx[j] > n)
                            idx[j] -= n;
                    }
                    if (j < n) {
                        b[j] = limit[idx[j]];
                        st[j] = step[idx[j]];
                    } else {
                        b[j] = 0;
                        st[j] = 1;
                    }
                }
                // Example with p = 2 and n = 3: 2 - 1 + 3 = 4 wraps to item 1.
                int restIdx = p - 1 + n;  // item n in pass 1, item p - 1 otherwise
                if (restIdx > n)
                    restIdx -= n;
                // Totals 900, 930, … 1080 (seven of them); with a fixed total only 1000, ended by
                // the break below.
                for (float tt = 900; tt <= 1100; tt += 30) {
                    const float total = in.check3 == 1 ? 1000.0f : tt;
                    // What remains for the ticked items once the scaled unticked amounts are
                    // placed.
                    const float R0 = total - r * amount[10];
                    float a[7];
                    for (a[1] = 0; a[1] <= b[1]; a[1] = a[1] + st[1]) {
                        const float R1 = R0 - a[1];
                        // Later values of this level only lower the remainder further, so the
                        // level ends. This check also keeps the remaining item's amount from going
                        // negative.
                        if (R1 < 0)
                            break;
                        for (a[2] = 0; a[2] <= b[2]; a[2] = a[2] + st[2]) {
                            const float R2 = R1 - a[2];
                            if (R2 < 0)
                                break;
                            for (a[3] = 0; a[3] <= b[3]; a[3] = a[3] + st[3]) {
                                const float R3 = R2 - a[3];
                                if (R3 < 0)
                                    break;
                                for (a[4] = 0; a[4] <= b[4]; a[4] = a[4] + st[4]) {
                                    const float R4 = R3 - a[4];
                                    if (R4 < 0)
                                        break;
                                    for (a[5] = 0; a[5] <= b[5]; a[5] = a[5] + st[5]) {
                                        const float R5 = R4 - a[5];
                                        if (R5 < 0)
                                            break;
                                        for (a[6] = 0; a[6] <= b[6]; a[6] = a[6] + st[6]) {
                                            const float R6 = R5 - a[6];
                                            if (R6 < 0)
                                                break;
                                            if (pass == 0) {
                                                counted = counted + 1;
                                                continue;
                                            }
                                            for (int j = 1; j <= n - 1; ++j)
                                                c[idx[j] - 1] = a[j];
                                            c[restIdx - 1] = R6;
                                            scoreAndSelect();
                                            gridPoints = gridPoints + 1;
                                        }
                                    }
                                }
                            }
                        }
                    }
                    if (in.check3 == 1)
                        break;
                }
            }
        }
        // Without any scored point, x stays all zero.
        if (bestError != -1)
            for (int k = 0; k < 7; ++k)
                x[k] = best[k];
    }

    // The half-width h is 300 / n³ whole units, kept between 1 and 200: n = 1 gives 200, n = 3
    // gives 11, and n = 7 gives 1.
    void rounding(const SheetInput& in)
    {
        const int h = std::max(1, std::min(200, static_cast<int>(std::floor(300.0 / n / n / n))));
        // Amounts go back from the basis of 1000 to the typed total, and r = 1 makes score use the
        // unticked amounts as typed.
        for (int k = 0; k < 7; ++k)
            x[k] = x[k] / r;
        r = 1;
        float lo[8] = {}, hi[8] = {};
        for (int k = 1; k <= n; ++k) {
            // Each item walks h units either side of its grid amount cut to whole units; bounds
            // below 0 are raised to 0 just after.
            const float ck = vb::Int(x[k - 1] / unit[k - 1]);
            lo[k] = unit[k - 1] * (ck - static_cast<float>(h));
            hi[k] = unit[k - 1] * (ck + static_cast<float>(h));
        }
        // With a fixed total the last item takes the remainder, so its level and those beyond are
        // pinned to 0. Otherwise all n items walk freely and the total varies.
        const bool fixed = in.check3 != 0;
        for (int k = fixed ? n : n + 1; k <= 7; ++k)
            lo[k] = hi[k] = 0;
        for (int k = 1; k <= 7; ++k) {
            if (lo[k] < 0)
                lo[k] = 0;
            if (hi[k] < 0)
                hi[k] = 0;
        }
        float u[8];
        // Levels beyond n step by 1, so with bounds 0 and 0 they run once.
        for (int k = 1; k <= 7; ++k)
            u[k] = k <= n ? unit[k - 1] : 1.0f;
        bestError = -1;
        // The part of the typed total left for the ticked items once the unticked rows are placed.
        const float free = T - amount[10];
        float a[8];
        for (a[1] = lo[1]; a[1] <= hi[1]; a[1] = a[1] + u[1])
            for (a[2] = lo[2]; a[2] <= hi[2]; a[2] = a[2] + u[2])
                for (a[3] = lo[3]; a[3] <= hi[3]; a[3] = a[3] + u[3])
                    for (a[4] = lo[4]; a[4] <= hi[4]; a[4] = a[4] + u[4])
                        for (a[5] = lo[5]; a[5] <= hi[5]; a[5] = a[5] + u[5])
                            for (a[6] = lo[6]; a[6] <= hi[6]; a[6] = a[6] + u[6]) {
                                if (fixed) {
                                    const float R = free - a[1] - a[2] - a[3] - a[4] - a[5] - a[6];
                                    // A mix that would need a negative remainder is skipped
                                    // without scoring.
                                    if (R < 0)
                                        continue;
                                    for (int k = 1; k < n; ++k)
                                        c[k - 1] = a[k];
                                    c[n - 1] = R;
                                    scoreAndSelect();
                                    continue;
                                }
                                for (a[7] = lo[7]; a[7] <= hi[7]; a[7] = a[7] + u[7]) {
                                    for (int k = 1; k <= n; ++k)
                                        c[k - 1] = a[k];
                                    scoreAndSelect();
                                }
                            }
        if (bestError != -1)
            for (int k = 0; k < 7; ++k)
                y[k] = best[k];
    }

    // The order matters: grid reads r as 1000 / T, and rounding then resets r to 1.
    void run(const SheetInput& in)
    {
        pricePriority = in.check4 != 0;
        // "999.9" gives T = 999 and r = 1000 / 999.
        T = static_cast<float>(vb::Int(vb::Val(in.combo1)));
        r = 1000.0f / T;
        const talvenor::SheetValue& v = in.sheet;
        // Ticked rows keep amount 0 because their amounts come from the searches.
        for (int i = 0; i < 10; ++i)
            if (v.Check1[i] == 1)
                item[n++] = i;
        for (int i = 0; i < 10; ++i) {
            tick[i] = v.Check1[i] == 1;
            if (!tick[i])
                amount[i] = sng(v.shuliang[i]);
            X[0][i] = sng(v.n[i]);
            X[1][i] = sng(v.p2o5[i]);
            X[2][i] = sng(v.k2o[i]);
            X[3][i] = sng(v.youjizhi[i]);
            price[i] = sng(v.jiage[i]);
        }
        const QString design[4] = {v.shejin, v.shejip2o5, v.shejik2o, v.shejiyoujizhi};
        const QString loss[4] = {v.shejishengsunlvn, v.shejishengsunlvp2o5, v.shejishengsunlvk2o,
                                 v.shejishengsunlvyoujizhi};
        for (int j = 0; j < 4; ++j) {
            D[j] = sng(design[j]);
            const float L = sng(loss[j]);
            // Example: D = 15 and loss -10 give f = 0.9 and t ≈ 16.67. f is worked out in double
            // from the text and only then narrowed.
            t[j] = D[j] / (L / 100.0f + 1.0f);
            f[j] = static_cast<float>(vb::CDbl(loss[j]) / 100 + 1);
        }
        for (int k = 0; k < 7; ++k)
            unit[k] = static_cast<float>(in.quzhengshu[k]);
        for (int i = 0; i < 10; ++i)
            if (!tick[i])
                amount[10] = amount[10] + amount[i];
        grid(in);
        rounding(in);
    }
};

// A sheet of one to four items, or with `many` of five to seven items in the coarse
// steps of the ordinary mode, which keep their grids small.
SheetInput randomSheet(std::mt19937& rng, bool many = false)
{
    // pick is inclusive at both ends; tenth gives a value with one decimal between lo and hi.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto tenth = [&](int lo, int hi) { return pick(lo * 10, hi * 10) / 10.0; };
    // n rows are ticked among up to n + 3 rows; the ticked ones are the first n of a shuffled
    // order.
    const int n = many ? pick(5, 7) : pick(1, 4);
    const int rows = std::min(10, n + pick(0, 3));
    SheetInput in = makeSheet({}, {0, 0, 0, 0});
    std::vector<int> order(rows);
    for (int i = 0; i < rows; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    talvenor::SheetValue& s = in.sheet;
    for (int i = 0; i < rows; ++i) {
        const bool ticked = std::find(order.begin(), order.begin() + n, i) != order.begin() + n;
        s.Check1[i] = ticked ? 1 : 0;
        // Unticked rows get 0 one time in four, otherwise 1 to 120.
        s.shuliang[i] = ticked ? QStringLiteral("0") : num(pick(0, 3) == 0 ? 0 : pick(1, 120));
        // Kinds 0, 2 and 3 force a straight 46 % N, 46 % P2O5 or 60 % K2O; the other contents are
        // random or zero.
        const double kind = pick(0, 5);
        s.n[i] = num(kind == 0 ? 46 : kind == 1 ? 0 : tenth(0, 30));
        s.p2o5[i] = num(kind == 2 ? 46 : pick(0, 1) ? 0 : tenth(0, 40));
        s.k2o[i] = num(kind == 3 ? 60 : pick(0, 1) ? 0 : tenth(0, 50));
        s.youjizhi[i] = num(pick(0, 2) == 0 ? tenth(0, 45) : 0);
        s.jiage[i] = num(pick(0, 5) * 500 + pick(0, 99));
    }
    for (talvenor::Nutrient x : talvenor::kNutrients) {
        // N, P2O5 and K2O are designed in four sheets of five, organic matter in one of four;
        // losses run from -15 to 15.
        const bool designed = x != talvenor::kOrganicMatter ? pick(0, 4) > 0 : pick(0, 3) == 0;
        s.design(x) = designed ? QString::number(tenth(1, x != talvenor::kOrganicMatter ? 20 : 15), 'f', 1)
                               : QStringLiteral("0.0");
        s.designLoss(x) = QString::number(tenth(-15, 15), 'f', 1);
    }
    // A total of 40 scales the unticked amounts by 25 through r, and 1234 is not a whole multiple
    // of the basis.
    const int totals[] = {1000, 1000, 500, 2000, 1234, 40};
    in.combo1 = QString::number(totals[pick(0, 5)]);
    // The finer mode is only drawn for sheets of one to four items, and combo2 stays small for
    // larger sheets, keeping their grids small.
    in.check2 = !many && pick(0, 2) == 0 ? 1 : 0;
    in.combo2 = QString::number(pick(1, n <= 3 ? 5 : 3));
    in.check3 = pick(0, 1);
    in.check4 = pick(0, 1);
    // Rounding units are 1 two times in three, else 2 to 10.
    for (double& u : in.quzhengshu)
        u = pick(0, 2) == 0 ? pick(2, 10) : 1;
    return in;
}

}  // namespace

// Where the grid search runs (worker threads from this many points) and the size of its
// pieces (0: as the program sizes them).
struct Split {
    const char* name;
    std::int64_t parallelFrom;
    std::int64_t taskPoints;
};
// Gives gtest the case's name for the parameter in its messages.
void PrintTo(const Split& s, std::ostream* os) { *os << s.name; }

class CalculationEquivalence : public ::testing::TestWithParam<Split> {
protected:
    // The two settings are process-wide; TearDown puts them back so later tests see the program's
    // own sizes.
    void SetUp() override
    {
        savedFrom_ = parallelFromPoints;
        savedTask_ = gridTaskPoints;
        parallelFromPoints = GetParam().parallelFrom;
        gridTaskPoints = GetParam().taskPoints;
    }
    void TearDown() override
    {
        parallelFromPoints = savedFrom_;
        gridTaskPoints = savedTask_;
    }
    std::int64_t savedFrom_ = 0;
    std::int64_t savedTask_ = 0;
};

// Every grid search on worker threads, and every one on the window's thread; in pieces
// as the program cuts them and in pieces of a few points (rows of the innermost level).
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
// The name generator turns each Split's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Threads, CalculationEquivalence,
                         ::testing::Values(Split{"WorkerThreads", 0, 0}, Split{"WindowThread", kNever, 0},
                                           Split{"WorkerThreadsFivePointTasks", 0, 5},
                                           Split{"WindowThreadFivePointTasks", kNever, 5}),
                         [](const ::testing::TestParamInfo<Split>& info) { return std::string(info.param.name); });

namespace {

// The reference amount is written as the engine writes amounts (plainSingle) and read back with
// sng, so both sides go through the same text. The ASSERTs end this helper at the first
// difference.
void expectSameAsThePlainWalk(const SheetInput& in)
{
    Reference ref;
    ref.run(in);
    CalculationEngine engine;
    RecordingHooks hooks;
    const RunResult res = engine.run(in, hooks);
    ASSERT_EQ(res.end, RunEnd::Finished);
    ASSERT_EQ(res.n, ref.n);
    for (int k = 0; k < ref.n; ++k) {
        const float engineAmount = sng(res.shuliang[ref.item[k]]);
        const float refAmount = sng(plainSingle(ref.y[k], false));
        ASSERT_EQ(engineAmount, refAmount) << "item " << k;
    }
    ASSERT_EQ(res.gridPoints, ref.gridPoints);
    ASSERT_EQ(res.countedPoints, ref.counted);
    ASSERT_EQ(res.evaluations, ref.lines.evaluations);
    ASSERT_EQ(res.descriptions, ref.lines.descriptions);
    for (int j = 0; j < 3; ++j)
        ASSERT_EQ(res.resultLines[j], ref.lines.lines[j]) << j;
}

}  // namespace

TEST_P(CalculationEquivalence, EngineEqualsAPlainWalkOfTheDefinition)
{
    // A fixed seed makes the sheets repeat; sheets 300 to 323 are the large ones.
    std::mt19937 rng(20261212);
    for (int sheet = 0; sheet < 324; ++sheet) {
        const SheetInput in = randomSheet(rng, sheet >= 300);
        SCOPED_TRACE(sheet);
        expectSameAsThePlainWalk(in);
        // A fatal failure inside the helper only left the helper; this ends the loop as well.
        if (HasFatalFailure())
            return;
    }
}

// Sheets full of equal candidates, which the pieces of the grid meet in different
// pieces: the earliest of equal errors, or of equal prices, stays selected.
TEST_P(CalculationEquivalence, TiesKeepTheEarliestPointWhereverThePiecesEnd)
{
    // With nothing designed, every candidate scores error 0 and meets, so only the order of equal
    // candidates decides; with equal prices as well, only that order decides.
    const SheetInput nothingDesigned =
        makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 2000, true}, {0, 0, 0, 60, 0, 2000, true},
                   {0, 12, 12, 12, 0, 2000, true}},
                  {0, 0, 0, 0});
    SheetInput twoPrices = nothingDesigned;
    twoPrices.sheet.jiage[1] = twoPrices.sheet.jiage[2] = QStringLiteral("1000");
    twoPrices.sheet.jiage[3] = QStringLiteral("3000");
    // Items 1 and 2 alike: a mix and its mirror have equal errors in different passes.
    const SheetInput twins =
        makeSheet({{0, 46, 0, 0, 0, 2000, true}, {0, 46, 0, 0, 0, 2000, true}, {0, 0, 46, 0, 0, 3000, true},
                   {0, 0, 0, 60, 0, 2800, true}, {100, 0, 0, 0, 0, 100}},
                  {15, 15, 15, 0});
    struct Case {
        const char* name;
        SheetInput in;
    } cases[] = {{"nothing designed", nothingDesigned}, {"two prices", twoPrices}, {"twins", twins}};
    for (Case& c : cases) {
        for (int check4 : {0, 1}) {
            for (int check3 : {0, 1}) {
                // check2 with combo2 "1" divides every step by q = 1.5, giving finer grids with
                // more ties.
                c.in.check2 = 1;
                c.in.combo2 = QStringLiteral("1");
                c.in.check3 = check3;
                c.in.check4 = check4;
                SCOPED_TRACE(::testing::Message() << c.name << " price priority " << check4 << " fixed total " << check3);
                expectSameAsThePlainWalk(c.in);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// The same under every scoring kernel this machine runs (the tiles of whole grids and the
// blocks of the others), on worker threads and on the window's thread.
TEST(CalculationEquivalenceKernels, EveryKernelSelectsAsThePlainWalk)
{
    const std::int64_t saved = parallelFromPoints;
    // The return inside the lambda only leaves the call for the current kernel, so the restore
    // below still runs.
    talvenor::calc::testing::forEachKernelTarget([](KernelTarget) {
        for (std::int64_t from : {std::int64_t{0}, std::numeric_limits<std::int64_t>::max()}) {
            parallelFromPoints = from;
            std::mt19937 rng(20261213);
            for (int sheet = 0; sheet < 50; ++sheet) {
                const SheetInput in = randomSheet(rng, sheet >= 40);
                SCOPED_TRACE(::testing::Message() << "sheet " << sheet << " parallel from " << from);
                expectSameAsThePlainWalk(in);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
        }
    });
    parallelFromPoints = saved;
}
