/*
 * Scores candidate mixes of the ticked items against the design contents. scoreCandidate works one
 * candidate in scalar floats. scoreBlock sums a block of lanes with vector types, using the
 * constants makeBatchSetup folds from the same ScoreSetup. selects decides whether a candidate
 * replaces the best so far, and describe scrolls the three result lines and writes the newest. The
 * text helpers write numbers without exponent notation.
 */
#include "calculation/scoring.h"

#include "platform/vbnum.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace talvenor::calc {

namespace {

// Adding and subtracting 1.5 x 2^52 leaves the nearest whole number, ties to even, for
// every double below 2^51 in magnitude (the default rounding of the processor).
constexpr double kRoundMagic = 6755399441055744.0;
// From 2^23 on every float is whole, so rounding to one decimal leaves it as it is.
constexpr float kWholeFrom = 8388608.0f;

// "1.5E-05" -> "0.000015", "1E+15" -> "1000000000000000"; other texts unchanged.
QString expandExponent(const QString& s)
{
    const qsizetype e = s.indexOf(QLatin1Char('E'));
    if (e < 0)
        return s;
    QString mant = s.left(e);
    const int exp = s.mid(e + 1).toInt();
    QString sign;
    if (mant.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        mant.remove(0, 1);
    }
    qsizetype point = mant.indexOf(QLatin1Char('.'));
    QString digits = mant;
    if (point >= 0)
        digits.remove(point, 1);
    else
        point = mant.size();
    // Worked example, "1.5E-05": digits "15" with the point after one digit, moved to 1 - 5 = -4.
    qsizetype newPoint = point + exp;
    // A point beyond the digits pads with zeros: "1E+15" appends fifteen to reach sixteen digits.
    while (newPoint > digits.size())
        digits.append(QLatin1Char('0'));
    // Five zeros are prepended to bring the point back to 1, giving whole "0" and fraction
    // "000015", and so the result ".000015".
    while (newPoint < 1) {
        digits.prepend(QLatin1Char('0'));
        ++newPoint;
    }
    QString whole = digits.left(newPoint);
    QString frac = digits.mid(newPoint);
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    // A whole part of just "0" before a fraction is dropped, leaving ".5" or "-.5"; fixLeadingZero
    // decides whether the zero comes back.
    QString out = sign + (whole == QLatin1String("0") && !frac.isEmpty() ? QString() : whole);
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    return out;
}

QString fixLeadingZero(QString s, bool zeroBeforePoint)
{
    s = expandExponent(s.trimmed());
    // A negative number always regains its zero ("-.5" gives "-0.5"). A positive one regains it
    // only when zeroBeforePoint is set.
    if (s.startsWith(QLatin1String("-."))) {
        s.insert(1, QLatin1Char('0'));
    } else if (s.startsWith(QLatin1Char('.'))) {
        if (zeroBeforePoint)
            s.prepend(QLatin1Char('0'));
    }
    return s;
}

float floor2(float v)
{
    // Keeps two decimals through vb::Int of the hundredfold value: 1.239 gives 123.9, then 123,
    // then about 1.23.
    const float hundred = 100.0f * v;
    return vb::Int(hundred) / 100.0f;
}

}  // namespace

QString plainSingle(float v, bool zeroBeforePoint) { return fixLeadingZero(vb::Str(v), zeroBeforePoint); }
QString plainDouble(double v, bool zeroBeforePoint) { return fixLeadingZero(vb::Str(v), zeroBeforePoint); }

float round1(float v)
{
    // Magnitudes of 2^23 or more, infinities and NaN (for which the negated test is true) come
    // back unchanged.
    if (!(std::fabs(v) < kWholeFrom))
        return v;
    const double f = static_cast<double>(v) * 10.0;  // exact: 24 + 4 bits
    // The tenfold value rounds with ties to even and is divided back: 1.25f gives 12.5, then 12,
    // then 1.2.
    const double m = (f + kRoundMagic) - kRoundMagic;
    return static_cast<float>(m / 10.0);
}

// c holds the amounts of the item rows in the order they appear in s.rows. Other rows add their
// fixed amount scaled by s.r.
void scoreCandidate(const ScoreSetup& s, const float* c, Candidate& o)
{
    float total = 0;
    std::array<float, kNutrientCount> x{};
    float cost = 0;
    int k = 0;
    for (const ScoreRow& row : s.rows) {
        if (row.item) {
            const float a = c[k++];
            total = total + a;
            for (int j = 0; j < kNutrientCount; ++j)
                x[j] = x[j] + a * row.content[j];
            cost = cost + a * row.price;
        } else {
            total = total + s.r * row.amount;
            for (int j = 0; j < kNutrientCount; ++j)
                x[j] = x[j] + row.amount * row.content[j] * s.r;
            cost = cost + row.amount * row.price * s.r;
        }
    }
    // Nutrient totals are rounded to one decimal before the contents are formed, so the contents
    // follow the rounded totals.
    for (int j = 0; j < kNutrientCount; ++j)
        x[j] = round1(x[j] / 100.0f);
    o.total = total;
    o.nutrientTotal = x;
    o.cost = cost;
    // An empty mix gets zero contents and price rather than a division by zero, so its deviations
    // become minus the design values.
    if (total == 0) {
        o.content = {};
        o.price = 0;
    } else {
        for (int j = 0; j < kNutrientCount; ++j)
            o.content[j] = x[j] / total * 100.0f;
        o.price = cost / total;
    }
    o.error = 0;
    o.absSum = 0;
    o.npk = 0;
    o.terms = 0;
    o.deviation = {};
    for (int j = 0; j < kNutrientCount; ++j) {
        // Only nutrients with a design content above 0 count toward the error and terms. N, P2O5
        // and K2O also add into npk, and absSum is kept only for four items or fewer.
        if (s.design[j] > 0) {
            o.terms += 1;
            const float d = s.factor[j] * o.content[j] - s.design[j];
            o.deviation[j] = d;
            o.error = o.error + d * d;
            if (j < 3)
                o.npk = o.npk + d;
            if (s.n <= 4)
                o.absSum = o.absSum + std::fabs(d);
        }
    }
    // The NPK sum is weighted again, 6 times with one item and 3 times otherwise, and the weight
    // joins terms. Example: deviations 0.2, -0.1 and 0.1 with no organic design give 0.06 + 3 x
    // 0.04 = 0.18 over 6 terms.
    const int w = s.n == 1 ? 6 : 3;
    o.error = o.error + static_cast<float>(w) * o.npk * o.npk;
    o.terms += w;
    // A candidate can meet only under price priority, with every deviation within 0.25 in
    // magnitude and npk within -0.1..0.25. Unscored nutrients keep deviation 0 and pass.
    bool meets = s.pricePriority;
    for (int j = 0; j < kNutrientCount; ++j)
        if (static_cast<double>(std::fabs(o.deviation[j])) > 0.25)
            meets = false;
    if (static_cast<double>(o.npk) < -0.1 || static_cast<double>(o.npk) > 0.25)
        meets = false;
    o.meets = meets;
}

bool selects(Selection& sel, float error, float price, bool meets)
{
    bool take;
    // The first candidate is always taken, and it fixes the rule: the price rule if it meets.
    if (!sel.any) {
        take = true;
        sel.priceRule = meets;
    } else if (!sel.priceRule) {
        if (meets) {
            take = true;
            sel.priceRule = true;
        } else {
            take = error < sel.bestError;
        }
    } else {
        // Under the price rule only a meeting, strictly cheaper candidate wins, so ties keep the
        // earlier one. bestError, bestPrice and any are left for the caller to update.
        take = meets && price < sel.bestPrice;
    }
    return take;
}

void describe(RunLines& lines, const Candidate& c, bool priceRule)
{
    // The root of the per-term error, rounded to three decimals, is what the line shows.
    const float perTerm = c.error / static_cast<float>(c.terms);
    const double err = vb::Round(std::sqrt(static_cast<double>(perTerm)), 3);
    const QString errText = plainDouble(err, true);
    lines.descriptions += 1;
    // The lines scroll up by one. The previous newest line, with "误差:" removed, starts with its
    // error, which Val reads for the difference.
    lines.lines[0] = lines.lines[1];
    lines.lines[1] = lines.lines[2];
    QString prevLine = lines.lines[1];
    prevLine.replace(QStringLiteral("误差:"), QString());
    const double prev = vb::Val(prevLine);
    const double diff = vb::Round(vb::Val(errText) - prev, 3);
    // absSum is shown to two decimals, the price and deviations through floor2. Only the price is
    // written without a zero before its point.
    const float absSum = vb::Round(c.absSum, 2);
    const QString yes = QStringLiteral("是");
    const QString no = QStringLiteral("否");
    QString line = QStringLiteral("误差:") + errText + QStringLiteral(" 误差差值：") + plainDouble(diff, true) +
                   QStringLiteral(" 养分差值和：") + plainSingle(absSum, true) + QStringLiteral("\r\n") +
                   QStringLiteral("当前:") + QString::number(lines.evaluations) + QStringLiteral(" 优化:") +
                   QString::number(lines.descriptions) + QStringLiteral(" 价格:") +
                   plainSingle(floor2(c.price), false);
    line += QStringLiteral("###N差:") + plainSingle(floor2(c.deviation[0]), true);
    line += QStringLiteral("###P差:") + plainSingle(floor2(c.deviation[1]), true);
    line += QStringLiteral("###K差:") + plainSingle(floor2(c.deviation[2]), true);
    line += QStringLiteral("###有机质差:") + plainSingle(floor2(c.deviation[3]), true);
    line += QStringLiteral("###NPK差:") + plainSingle(floor2(c.npk), true);
    line += QStringLiteral("###是否符合价格优先条件:") + (c.meets ? yes : no);
    line += QStringLiteral("###价格优先是否作用:") + (priceRule ? yes : no);
    lines.lines[2] = line;
}

// Fixed rows are folded in advance, with their amount, nutrient amounts and cost already
// multiplied by s.r, so the kernel adds them as constants. Item rows keep their per-unit content
// and price and their column in BlockIn.
BatchSetup makeBatchSetup(const ScoreSetup& s)
{
    BatchSetup b;
    int k = 0;
    for (const ScoreRow& row : s.rows) {
        BatchSetup::Link link;
        if (row.item) {
            link.item = k++;
            link.content = row.content;
            link.price = row.price;
        } else {
            // A fixed row of amount 0 would only add zeros, so it gets no link.
            if (row.amount == 0)
                continue;  // adds exactly nothing
            link.amount = s.r * row.amount;
            for (int j = 0; j < kNutrientCount; ++j)
                link.content[j] = row.amount * row.content[j] * s.r;
            link.price = row.amount * row.price * s.r;
        }
        b.links[b.linkCount++] = link;
    }
    for (int j = 0; j < kNutrientCount; ++j) {
        b.scored[j] = s.design[j] > 0;
        b.design[j] = s.design[j];
        b.factor[j] = s.factor[j];
    }
    // The same NPK weight as scoreCandidate's w.
    b.weight = s.n == 1 ? 6.0f : 3.0f;
    b.pricePriority = s.pricePriority;
    // The first loop steps down until the float is below -0.1 as a double. The second steps back
    // toward zero while the next float is still below it. This leaves the largest float under
    // -0.1, so the float test npk <= bound agrees with scoreCandidate's double test npk < -0.1.
    float bound = static_cast<float>(-0.1);
    while (!(static_cast<double>(bound) < -0.1))
        bound = std::nextafter(bound, -1.0f);
    while (static_cast<double>(std::nextafter(bound, 0.0f)) < -0.1)
        bound = std::nextafter(bound, 0.0f);
    b.negativeNpkBound = bound;
    return b;
}

// The vector helpers are internal and always inlined into the kernel, so the ABI of
// vector arguments never crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Comparisons on vf give vi masks, each lane all ones when true and zero when false.
typedef float vf __attribute__((vector_size(4 * kVectorLanes)));
typedef double vd __attribute__((vector_size(8 * kVectorLanes)));
typedef std::int32_t vi __attribute__((vector_size(4 * kVectorLanes)));

[[gnu::always_inline]] inline vf load(const float* p)
{
    vf v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lanes whose mask is all ones become +0.0; the others keep v.
[[gnu::always_inline]] inline vf selectZero(const vi& zeroMask, const vf& v) { return reinterpret_cast<vf>(reinterpret_cast<vi>(v) & ~zeroMask); }

[[gnu::always_inline]] inline vf select(const vi& mask, const vf& yes, const vf& no)
{
    return reinterpret_cast<vf>((reinterpret_cast<vi>(yes) & mask) | (reinterpret_cast<vi>(no) & ~mask));
}

// Clearing the sign bit gives the magnitude.
[[gnu::always_inline]] inline vf vabs(const vf& v) { return reinterpret_cast<vf>(reinterpret_cast<vi>(v) & 0x7fffffff); }

// round1(x / 100.0f) lane by lane, without a division: for every float x the double
// product x x 0.01 rounded to float is the float quotient x / 100, and for every whole
// m below 2^27 in magnitude the double product m x 0.1 rounded to float is m / 10.0
// rounded to float (both checked over every such number): the quotients are never close
// enough to a point halfway between two floats for the products' small error to matter.
[[gnu::always_inline]] inline vf vround1Hundredth(const vf& x)
{
    // The product by 0.01 replaces the division by 100; the multiplication by 10 and the
    // magic-number rounding mirror round1.
    const vf v = __builtin_convertvector(__builtin_convertvector(x, vd) * 0.01, vf);
    const vd f = __builtin_convertvector(v, vd) * 10.0;  // exact: 24 + 4 bits
    const vd m = (f + kRoundMagic) - kRoundMagic;
    const vf r = __builtin_convertvector(m * 0.1, vf);
    // Lanes of 2^23 or more keep v, as round1 does. A NaN lane fails the test but stays NaN
    // through r.
    return select(vabs(v) >= kWholeFrom, v, r);
}

}  // namespace

// clang refuses the vector helpers' returns inside the AVX clones, so a clang build has the
// kernel for the baseline instruction set only (the same results, more slowly).
#ifndef __clang__
__attribute__((target_clones("avx512f", "avx2", "default")))
#endif
void scoreBlock(const BatchSetup& b, const BlockIn& in, int lanes, BlockOut& out)
{
    // The minima and flags are gathered lane by lane over all vectors and reduced into out at the
    // end.
    const float inf = std::numeric_limits<float>::infinity();
    vf minError = vf{} + inf;
    vf minPrice = vf{} + inf;
    vi meetsAny = {};
    vi nonFinite = {};
    // lanes is a multiple of kVectorLanes; BlockPacker::finish pads with the last point to reach
    // one.
    for (int v = 0; v < lanes; v += kVectorLanes) {
        vf total = {};
        vf x[kNutrientCount] = {};
        vf cost = {};
        for (int i = 0; i < b.linkCount; ++i) {
            const BatchSetup::Link& link = b.links[i];
            // Links with an item below 0 carry the fixed sums makeBatchSetup folded, so only item
            // links load amounts.
            if (link.item >= 0) {
                const vf a = load(in.c[link.item] + v);
                total = total + a;
                // Unscored nutrients, and the cost without price priority, are skipped because
                // nothing below uses them.
                for (int j = 0; j < kNutrientCount; ++j)
                    if (b.scored[j])
                        x[j] = x[j] + a * link.content[j];
                if (b.pricePriority)
                    cost = cost + a * link.price;
            } else {
                total = total + link.amount;
                for (int j = 0; j < kNutrientCount; ++j)
                    if (b.scored[j])
                        x[j] = x[j] + link.content[j];
                if (b.pricePriority)
                    cost = cost + link.price;
            }
        }
        // A lane with total 0 divides by 1, then has its contents and price zeroed, like
        // scoreCandidate's empty mix.
        const vi zero = total == 0.0f;
        const vf divisor = select(zero, vf{} + 1.0f, total);
        vf error = {};
        vf npk = {};
        vi fails = {};
        for (int j = 0; j < kNutrientCount; ++j) {
            if (!b.scored[j])
                continue;
            const vf rounded = vround1Hundredth(x[j]);
            const vf content = selectZero(zero, rounded / divisor * 100.0f);
            const vf d = b.factor[j] * content - b.design[j];
            error = error + d * d;
            if (j < 3)
                npk = npk + d;
            // fails collects lanes with any scored deviation beyond 0.25 in magnitude.
            fails |= vabs(d) > 0.25f;
        }
        error = error + b.weight * npk * npk;
        std::memcpy(out.error + v, &error, sizeof error);
        // Infinities and NaN fail every comparison with inf, so the mask flags them. NaN lanes
        // also never win minError, since the comparison below is false.
        nonFinite |= ~(vabs(error) < inf);
        minError = select(error < minError, error, minError);
        if (b.pricePriority) {
            // npk <= negativeNpkBound is the float form of npk < -0.1.
            fails |= npk <= b.negativeNpkBound;
            fails |= npk > 0.25f;
            const vi meets = ~fails;
            const vf price = selectZero(zero, cost / divisor);
            std::memcpy(out.meets + v, &meets, sizeof meets);
            std::memcpy(out.price + v, &price, sizeof price);
            meetsAny |= meets;
            minPrice = select(meets & (price < minPrice), price, minPrice);
        } else {
            // Without price priority, meets and price are written as zero for every lane.
            std::memset(out.meets + v, 0, sizeof(vi));
            std::memset(out.price + v, 0, sizeof(vf));
        }
    }
    out.minError = inf;
    out.minMeetingPrice = inf;
    out.anyMeets = false;
    out.nonFinite = false;
    // Padded lanes repeat a real point, so they leave the minima and flags unchanged.
    for (int l = 0; l < kVectorLanes; ++l) {
        if (minError[l] < out.minError)
            out.minError = minError[l];
        if (minPrice[l] < out.minMeetingPrice)
            out.minMeetingPrice = minPrice[l];
        out.anyMeets = out.anyMeets || meetsAny[l] != 0;
        out.nonFinite = out.nonFinite || nonFinite[l] != 0;
    }
}

}  // namespace talvenor::calc
