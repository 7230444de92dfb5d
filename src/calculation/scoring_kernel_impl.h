// The scoring kernels for one instruction set: included once by each scoring_kernel_*.cpp,
// which names the namespace (TALVENOR_KERNEL_NS) and the lanes of a vector
// (TALVENOR_KERNEL_WIDTH) and is built with that instruction set. Everything here is of
// internal linkage except the entry points, so nothing built with wider instructions
// is shared with other files.
#include "calculation/scoring_kernel.h"

#include <cstdint>
#include <utility>

#if defined(__AVX512F__)
#include <immintrin.h>
#endif

#ifndef TALVENOR_KERNEL_NS
#error "TALVENOR_KERNEL_NS names the instruction set"
#endif

// The vector helpers are internal and always inlined into the kernels: no vector ever
// crosses a call, so the calling convention of wide vectors plays no part.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace talvenor::calc::kernels::TALVENOR_KERNEL_NS {

void scoreBlock(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out);
void scoreTile(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,
               BlockOut& out);
bool writeRows(const TileRows& rows, TileLanes& lanes, int& fill, TileRowPlace& place);

namespace {

constexpr int W = TALVENOR_KERNEL_WIDTH;
typedef float vf __attribute__((vector_size(4 * W)));
typedef double vd __attribute__((vector_size(8 * W)));
typedef std::int32_t vi __attribute__((vector_size(4 * W)));

// Adding and subtracting 1.5 x 2^52 leaves the nearest whole number, ties to even, for
// every double below 2^51 in magnitude.
constexpr double kRoundMagic = 6755399441055744.0;
// From 2^23 on every float is whole, so rounding to one decimal leaves it as it is.
constexpr float kWholeFrom = 8388608.0f;
constexpr float kInf = __builtin_inff();

#define TALVENOR_INLINE __attribute__((always_inline)) inline

// Every lane x, as one broadcast (a loop over the lanes is not always seen as one).
template <int... lane>
TALVENOR_INLINE vf splat(float x, std::integer_sequence<int, lane...>)
{
    return vf{((void)lane, x)...};
}
TALVENOR_INLINE vf splat(float x) { return splat(x, std::make_integer_sequence<int, W>{}); }

TALVENOR_INLINE vf load(const float* p)
{
    vf v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// Whole vectors are stored, also beyond the lanes scored: the block's arrays have room
// for them (lanes start at multiples of W, and W divides kBlockLanes).
TALVENOR_INLINE void store(void* p, const void* v) { __builtin_memcpy(p, v, sizeof(vf)); }
static_assert(kBlockLanes % W == 0);

TALVENOR_INLINE vi bits(vf v) { return (vi)v; }
TALVENOR_INLINE vf floats(vi v) { return (vf)v; }
TALVENOR_INLINE vf selectZero(vi zeroMask, vf v) { return floats(bits(v) & ~zeroMask); }
TALVENOR_INLINE vf select(vi mask, vf yes, vf no) { return floats((bits(yes) & mask) | (bits(no) & ~mask)); }
TALVENOR_INLINE vf vabs(vf v) { return floats(bits(v) & 0x7fffffff); }

// round1(x / 100.0f) lane by lane: the float quotient, then the nearest tenth, ties to
// even, found in double precision (v x 10 is exact there); for every whole m below 2^27
// in magnitude the double product m x 0.1 rounded to float is m / 10.0 rounded to float
// (checked over every such number).
TALVENOR_INLINE vf round1Hundredth(vf x)
{
    const vf v = x / 100.0f;
    const vd f = __builtin_convertvector(v, vd) * 10.0;  // exact: 24 + 4 bits
    const vd m = (f + kRoundMagic) - kRoundMagic;
    const vf r = __builtin_convertvector(m * 0.1, vf);
    return select(vabs(v) >= kWholeFrom, v, r);
}

#if defined(__AVX512F__)
// The same in floats with fused products, for nutrient totals below 2^24 in magnitude:
// for every such float the result is round1Hundredth's to the bit (checked over every one
// of them, subnormal ones and both zeros included).
// - The quotient by 100 is the product with the float nearest 0.01 put right by its
//   remainder, which one fused product gives exactly (where this misses, in the subnormal
//   floats, the nearest tenth is 0 either way).
// - Ten times that is hi + lo exactly, lo from a fused product; the nearest whole number,
//   ties to even, is hi's (a magic number rounds hi, which is below 2^22) unless hi is
//   halfway between two and lo is not 0, when lo's sign decides.
// - The tenth of that whole number is again a product put right by its remainder.
constexpr float kFusedBelow = 16777216.0f;
constexpr float kFloatMagic = 12582912.0f;  // 1.5 x 2^23

TALVENOR_INLINE __mmask16 fusedLanes(vf x)
{
    return _mm512_cmp_ps_mask((__m512)vabs(x), _mm512_set1_ps(kFusedBelow), _CMP_LT_OQ);
}

TALVENOR_INLINE vf round1HundredthFused(vf x)
{
    const __m512 hundredth = _mm512_set1_ps(0.01f), hundred = _mm512_set1_ps(100.0f);
    const __m512 q = _mm512_mul_ps((__m512)x, hundredth);
    const __m512 v = _mm512_fmadd_ps(_mm512_fnmadd_ps(q, hundred, (__m512)x), hundredth, q);
    const __m512 ten = _mm512_set1_ps(10.0f), tenth = _mm512_set1_ps(0.1f);
    const __m512 hi = _mm512_mul_ps(v, ten);
    const __m512 lo = _mm512_fmsub_ps(v, ten, hi);
    const __m512 magic = _mm512_set1_ps(kFloatMagic);
    const __m512 n = _mm512_sub_ps(_mm512_add_ps(hi, magic), magic);
    const __m512 off = (__m512)vabs((vf)_mm512_sub_ps(hi, n));
    const __mmask16 halfway = _mm512_cmp_ps_mask(off, _mm512_set1_ps(0.5f), _CMP_EQ_OQ) &
                              _mm512_cmp_ps_mask(lo, _mm512_setzero_ps(), _CMP_NEQ_OQ);
    const __m512 half = (__m512)((bits((vf)lo) & INT32_MIN) | bits(splat(0.5f)));
    const __m512 m = _mm512_mask_add_ps(n, halfway, hi, half);  // hi + 0.5 with lo's sign
    const __m512 t = _mm512_mul_ps(m, tenth);
    return (vf)_mm512_fmadd_ps(_mm512_fnmadd_ps(t, ten, m), tenth, t);
}
#endif

// The vector turned by `by` lanes (lane l takes lane l + by, modulo W).
template <int by, int... lane>
TALVENOR_INLINE vf shuffled(vf v, std::integer_sequence<int, lane...>)
{
    return __builtin_shufflevector(v, v, ((lane + by) % W)...);
}
template <int by>
TALVENOR_INLINE vf shuffled(vf v)
{
    return shuffled<by>(v, std::make_integer_sequence<int, W>{});
}

// Whether any lane of the mask is set.
TALVENOR_INLINE bool anyLane(vi mask)
{
    std::uint64_t words[W / 2];
    __builtin_memcpy(words, &mask, sizeof mask);
    std::uint64_t any = 0;
    for (int k = 0; k < W / 2; ++k)
        any |= words[k];
    return any != 0;
}

// What a kernel gathers over the vectors it scores.
struct Reduction {
    vf minError = splat(kInf);
    vf minPrice = splat(kInf);
    vi meetsAny = {};
    vi nonFinite = {};

    // Halving the vector until one lane is left: the lanes never hold a NaN (a lane only
    // takes a value below it) and the error and price are never -0, so the smallest is
    // the same whichever way the lanes are paired.
    static float smallest(vf v)
    {
        if constexpr (W >= 16)
            v = select(shuffled<8>(v) < v, shuffled<8>(v), v);
        if constexpr (W >= 8)
            v = select(shuffled<4>(v) < v, shuffled<4>(v), v);
        v = select(shuffled<2>(v) < v, shuffled<2>(v), v);
        v = select(shuffled<1>(v) < v, shuffled<1>(v), v);
        return v[0];
    }

    void into(BlockOut& out) const
    {
        out.minError = smallest(minError);
        out.minMeetingPrice = smallest(minPrice);
        out.anyMeets = anyLane(meetsAny);
        out.nonFinite = anyLane(nonFinite);
    }
};

TALVENOR_INLINE vi firstLanes(int count)
{
    vi iota;
    for (int l = 0; l < W; ++l)
        iota[l] = l;
    return iota < count;
}

// round1(x[j] / 100.0f) of the scored nutrients j: in floats when every lane of them is
// below 2^24 (almost always), else as round1Hundredth does.
template <unsigned Scored>
TALVENOR_INLINE void roundNutrients(const vf* x, vf* rounded)
{
#if defined(__AVX512F__)
    if constexpr (W == 16) {
        __mmask16 fused = 0xffff;
        for (int j = 0; j < 4; ++j)
            if ((Scored >> j) & 1u)
                fused &= fusedLanes(x[j]);
        if (fused == 0xffff) {
            for (int j = 0; j < 4; ++j)
                if ((Scored >> j) & 1u)
                    rounded[j] = round1HundredthFused(x[j]);
            return;
        }
    }
#endif
    for (int j = 0; j < 4; ++j)
        if ((Scored >> j) & 1u)
            rounded[j] = round1Hundredth(x[j]);
}

// Steps 3 to 7 of the scoring for the lanes v .. v + valid - 1: the contents, the
// deviations, the error and the tolerance test, from the totals, nutrient totals (of the
// scored nutrients) and cost.
template <unsigned Scored, bool Price>
TALVENOR_INLINE void finish(const KernelSetup& s, vf total, const vf* x, vf cost, int v, int valid, BlockOut& out,
                            Reduction& red)
{
    const vi zero = total == 0.0f;
    const vf divisor = select(zero, splat(1.0f), total);
    vf rounded[4] = {};
    roundNutrients<Scored>(x, rounded);
    vf error = {};
    vf npk = {};
    vi fails = {};
    for (int j = 0; j < 4; ++j) {
        if (!((Scored >> j) & 1u))
            continue;
        const vf content = selectZero(zero, rounded[j] / divisor * 100.0f);
        const vf d = s.factor[j] * content - s.design[j];
        error = error + d * d;
        if (j < 3)
            npk = npk + d;
        fails |= vabs(d) > 0.25f;
    }
    error = error + s.weight * npk * npk;
    const vi in = valid == W ? ~vi{} : firstLanes(valid);
    store(out.error + v, &error);
    red.nonFinite |= ~(vabs(error) < kInf) & in;
    red.minError = select(in & (error < red.minError), error, red.minError);
    if constexpr (Price) {
        fails |= npk <= s.negativeNpkBound;
        fails |= npk > 0.25f;
        const vi meets = ~fails;
        const vf price = selectZero(zero, cost / divisor);
        store(out.meets + v, &meets);
        store(out.price + v, &price);
        red.meetsAny |= meets & in;
        red.minPrice = select(in & meets & (price < red.minPrice), price, red.minPrice);
    } else {
        const vf none = {};
        store(out.meets + v, &none);
        store(out.price + v, &none);
    }
}

// One row of the chain added to the sums, in the walk's order, for a vector of lanes or a
// single value alike: an item's amount with its products and cost, or a fixed row's
// constants (its products and cost worked out once).
template <unsigned Scored, bool Price, class T, class Row>
TALVENOR_INLINE void addItemRow(T& total, T (&x)[4], T& cost, const T& amount, const Row& link)
{
    total = total + amount;
    for (int j = 0; j < 4; ++j)
        if ((Scored >> j) & 1u)
            x[j] = x[j] + amount * link.content[j];
    if constexpr (Price)
        cost = cost + amount * link.price;
}

template <unsigned Scored, bool Price, class T, class Row>
TALVENOR_INLINE void addFixedRow(T& total, T (&x)[4], T& cost, const Row& link)
{
    total = total + link.amount;
    for (int j = 0; j < 4; ++j)
        if ((Scored >> j) & 1u)
            x[j] = x[j] + link.content[j];
    if constexpr (Price)
        cost = cost + link.price;
}

// Block kernel: every lane has its own amount of every item.
template <unsigned Scored, bool Price>
void blockKernel(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out)
{
    Reduction red;
    for (int v = 0; v < lanes; v += W) {
        vf total = {};
        vf x[4] = {};
        vf cost = {};
        for (int i = 0; i < s.linkCount; ++i) {
            const KernelLink& link = s.links[i];
            if (link.item >= 0)
                addItemRow<Scored, Price>(total, x, cost, load(in.c[link.item] + v), link);
            else
                addFixedRow<Scored, Price>(total, x, cost, link);
        }
        const int valid = lanes - v < W ? lanes - v : W;
        finish<Scored, Price>(s, total, x, cost, v, valid, out, red);
    }
    red.into(out);
}

// One row of the chain after the tile's constant part: a fixed row or an item with the
// tile's amount adds constants; an item in a role adds its lane's amount and products.
struct TileStep {
    int role;          // -1 constant, 0 b, 1 a, 2 the rest, 3 d
    float amount;      // constant: the amount added
    float content[4];  // constant: the products added; role: the contents
    float price;       // constant: the cost added; role: the price
};

// Tile kernel: the rows before the first item in a role add the same to every lane and
// are summed once, in their order, as scalars; from that row on every row is added
// lane by lane, in its order, the items outside the roles with the tile's amounts.
template <unsigned Scored, bool Price>
void tileKernel(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,
                BlockOut& out)
{
    float pTotal = 0, pCost = 0;
    float px[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i < s.linkCount; ++i) {
        const KernelLink& link = s.links[i];
        if (link.item >= 0) {
            if (link.item == roles.b || link.item == roles.a || link.item == roles.last || link.item == roles.d)
                break;
            addItemRow<Scored, Price>(pTotal, px, pCost, c[link.item], link);
        } else {
            addFixedRow<Scored, Price>(pTotal, px, pCost, link);
        }
    }
    TileStep steps[10];
    int stepCount = 0;
    for (; i < s.linkCount; ++i) {
        const KernelLink& link = s.links[i];
        TileStep& step = steps[stepCount++];
        const int item = link.item;
        step.role = item < 0            ? -1
                    : item == roles.b    ? 0
                    : item == roles.a    ? 1
                    : item == roles.last ? 2
                    : item == roles.d    ? 3
                                         : -1;
        if (step.role >= 0 || item < 0) {
            step.amount = link.amount;
            for (int j = 0; j < 4; ++j)
                step.content[j] = link.content[j];
            step.price = link.price;
        } else {
            const float amount = c[item];
            step.amount = amount;
            for (int j = 0; j < 4; ++j)
                step.content[j] = amount * link.content[j];
            step.price = amount * link.price;
        }
    }
    Reduction red;
    const vf rest = splat(in.rest);
    for (int v = 0; v < lanes; v += W) {
        const vf b = roles.b >= 0 ? load(in.b + v) : vf{};
        const vf a = load(in.a + v);
        const vf d = roles.d >= 0 ? load(in.d + v) : vf{};
        const vf last = ((rest - d) - b) - a;
        vf total = splat(pTotal);
        vf x[4];
        for (int j = 0; j < 4; ++j)
            x[j] = splat(px[j]);
        vf cost = splat(pCost);
        for (int k = 0; k < stepCount; ++k) {
            const TileStep& step = steps[k];
            if (step.role < 0)
                addFixedRow<Scored, Price>(total, x, cost, step);
            else
                addItemRow<Scored, Price>(total, x, cost,
                                          step.role == 0 ? b : step.role == 1 ? a : step.role == 2 ? last : d, step);
        }
        const int valid = lanes - v < W ? lanes - v : W;
        finish<Scored, Price>(s, total, x, cost, v, valid, out, red);
    }
    red.into(out);
}

// The lanes' numbers 0, 1, ..., W - 1.
template <int... lane>
TALVENOR_INLINE vf iota(std::integer_sequence<int, lane...>)
{
    return vf{static_cast<float>(lane)...};
}

// The longest row written over a fixed span: the lanes have room for it beyond the last
// lane such a row may start on.
constexpr int kShortRow = kLaneSlack;
static_assert(kShortRow % W == 0);

// The rows of a tile (writeTileRows). A row of at most kShortRow values that ends before
// the lanes are full is written over a fixed span of whole vectors as long as the longest
// row, whatever its own length: the same stores for every row, and no branch on its
// length. Other rows are written up to the end of the lanes.
bool tileRows(const TileRows& rows, TileLanes& lanes, int& fillAt, TileRowPlace& place)
{
    const float rest = rows.rest, bound = rows.bound, step = rows.step;
    const float aBound = rows.aBound, aStep = rows.aStep;
    const std::uint64_t aMagic = rows.aMagic;
    const vf lane = iota(std::make_integer_sequence<int, W>{});
    const int span = (rows.aValues + W - 1) / W * W;
    const bool fixedSpan = span <= kShortRow;
    vf as[kShortRow / W];  // the values of a, the same in every row
    for (int k = 0; k < kShortRow / W; ++k)
        as[k] = (lane + static_cast<float>(k * W)) * aStep;
    const vf ds = splat(rows.d);
    int fill = fillAt;  // apart from the lanes, which the stores may alias
    float b = place.b;
    int first = place.first;
    for (; b <= bound; b = b + step) {
        const float r = rest - b;
        if (r < 0)
            break;  // larger amounts only leave less
        const auto whole = static_cast<std::uint64_t>(aBound < r ? aBound : r);
        const int count = static_cast<int>((whole * aMagic) >> 40) + 1;
        const vf bs = splat(b);
        if (fixedSpan && first == 0 && fill + count < kBlockLanes) {
            for (int l = 0; l < span; l += W) {
                store(lanes.b + fill + l, &bs);
                store(lanes.d + fill + l, &ds);
                store(lanes.a + fill + l, &as[l / W]);
            }
            fill += count;
            continue;
        }
        while (first < count) {
            const int take = count - first < kBlockLanes - fill ? count - first : kBlockLanes - fill;
            for (int l = 0; l < take; l += W) {
                const vf a = (lane + static_cast<float>(first + l)) * aStep;
                store(lanes.b + fill + l, &bs);
                store(lanes.d + fill + l, &ds);
                store(lanes.a + fill + l, &a);
            }
            fill += take;
            first += take;
            if (fill == kBlockLanes) {
                place = {b, first};  // a row written to its end is passed over
                fillAt = fill;
                return true;
            }
        }
        first = 0;
    }
    place = {b, 0};
    fillAt = fill;
    return false;
}

using BlockFn = void (*)(const KernelSetup&, const BlockIn&, int, BlockOut&);
using TileFn = void (*)(const KernelSetup&, const TileRoles&, const float*, const TileLanes&, int, BlockOut&);

// The kernels by (scored nutrients) x 2 + price priority.
#define TALVENOR_KERNELS(f)                                                                                           \
    {f<0, false>,  f<0, true>,  f<1, false>,  f<1, true>,  f<2, false>,  f<2, true>,  f<3, false>,  f<3, true>,       \
     f<4, false>,  f<4, true>,  f<5, false>,  f<5, true>,  f<6, false>,  f<6, true>,  f<7, false>,  f<7, true>,       \
     f<8, false>,  f<8, true>,  f<9, false>,  f<9, true>,  f<10, false>, f<10, true>, f<11, false>, f<11, true>,      \
     f<12, false>, f<12, true>, f<13, false>, f<13, true>, f<14, false>, f<14, true>, f<15, false>, f<15, true>}
const BlockFn kBlockKernels[32] = TALVENOR_KERNELS(blockKernel);
const TileFn kTileKernels[32] = TALVENOR_KERNELS(tileKernel);
#undef TALVENOR_KERNELS
#undef TALVENOR_INLINE

unsigned layout(const KernelSetup& s) { return (s.scored & 15u) * 2u + (s.pricePriority ? 1u : 0u); }

}  // namespace

void scoreBlock(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out)
{
    kBlockKernels[layout(s)](s, in, lanes, out);
}

void scoreTile(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,
               BlockOut& out)
{
    kTileKernels[layout(s)](s, roles, c, in, lanes, out);
}

bool writeRows(const TileRows& rows, TileLanes& lanes, int& fill, TileRowPlace& place)
{
    return tileRows(rows, lanes, fill, place);
}

}  // namespace talvenor::calc::kernels::TALVENOR_KERNEL_NS
