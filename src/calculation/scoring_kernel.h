#pragma once
// The vector kernels of the scoring: the same single-precision operations in the same
// order for every candidate as the scoring of one candidate, many candidates at a time.
// They are built once for each instruction set (plain x86-64, AVX2, AVX-512) and the
// widest one the processor runs is chosen when the program starts.
//
// Only plain data crosses into the kernels: the files built for a wider instruction set
// share no inline function with the rest of the program, so none of their instructions
// can end up in code that runs on a processor without them.
#include <cstdint>

namespace talvenor::calc {

// Block scoring: candidates in whole vectors of kVectorLanes, up to kBlockLanes at once.
inline constexpr int kVectorLanes = 8;
inline constexpr int kBlockLanes = 128;
// Room beyond the lanes of a block for whole vectors of the widest instruction set, and
// for the rows a tile's lanes take whole vectors at a time.
inline constexpr int kLaneSlack = 32;

// The amounts of item k in lane l; the lanes beyond the block are room for writing
// whole vectors from any lane on.
struct alignas(64) BlockIn {
    float c[7][kBlockLanes + kVectorLanes];
};
struct alignas(64) BlockOut {
    float error[kBlockLanes];
    float price[kBlockLanes];
    std::int32_t meets[kBlockLanes];  // 0 or -1
    // Over the lanes scored: the smallest error, the lowest price of a lane that meets
    // (infinity without one), whether a lane meets, whether an error is not finite.
    float minError;
    float minMeetingPrice;
    bool anyMeets;
    bool nonFinite;
};

// What the kernels know of a search: the rows in row order with fixed rows of amount 0
// left out, each fixed row with its scaled amount, contents and cost worked out.
struct KernelLink {
    int item;            // 0-based item, or -1 for a fixed row
    float amount;        // fixed: r x amount
    float content[4];    // item: X(i); fixed: amount x X(i) x r
    float price;         // item: price(i); fixed: amount x price x r
};
struct KernelSetup {
    KernelLink links[10];
    int linkCount;
    unsigned scored;     // bit j: nutrient j has a design content above 0
    float design[4];
    float factor[4];
    float weight;
    bool pricePriority;
    float negativeNpkBound;  // the largest float below -0.1
};

// The points of a tile: one pass's points whose positions before the last three (or
// four) have fixed amounts. They differ in these items only, the roles below: the item of
// position n - 4 may take d (no such role unless the walker gives it), the item of
// position n - 3 takes b (no such item when n = 2), the item of position n - 2 takes a,
// and the item of position n - 1 the rest left by all, ((rest - d) - b) - a, where rest is
// the tile's, what the walk had before it took d and b, and d and b are 0 without their
// roles: the walk's own subtractions in its own order. The other items keep the tile's
// amounts.
struct TileRoles {
    int b = -1;
    int a = 0;
    int last = 0;
    int d = -1;
};
struct alignas(64) TileLanes {
    float b[kBlockLanes + kLaneSlack];
    float a[kBlockLanes + kLaneSlack];
    float d[kBlockLanes + kLaneSlack];
    float rest;
};

// One level of a tile's rows: b takes 0, step, ... up to the bound while the rest after it
// is 0 or more, and in the row of each b, a takes 0, aStep, ... up to aBound and the rest
// after b, the values (all whole numbers) being the products k x aStep. A rest's whole part
// w allows the quotient of min(w, aBound) by aStep values of a and one more, the quotient
// being (min(w, aBound) x aMagic) >> 40 with aMagic = 2^40 / aStep rounded up: that
// exceeds the quotient by less than 2^-20, less than what it lacks of the next whole
// number (at least 1 / aStep), as aBound and aStep are at most 10^6, below 2^20.
struct TileRows {
    float rest = 0;  // before b
    float bound = 0;
    float step = 1;
    float d = 0;  // the amount of the role d in these rows (0 without it)
    float aBound = 0;
    float aStep = 1;
    int aValues = 1;  // values up to aBound
    std::uint64_t aMagic = 0;
};
// Where the writing of a level of rows stands: the row's b and its first value of a not
// yet written.
struct TileRowPlace {
    float b = 0;
    int first = 0;
};

// The instruction sets the kernels are built for, narrowest first.
enum class KernelTarget { Baseline, Avx2, Avx512 };
inline constexpr KernelTarget kKernelTargets[] = {KernelTarget::Baseline, KernelTarget::Avx2, KernelTarget::Avx512};
const char* kernelTargetName(KernelTarget t);
// Whether this processor and system run the target's instructions.
bool kernelTargetAvailable(KernelTarget t);
// The target in use: the widest available unless one was forced.
KernelTarget kernelTarget();
// Uses `t` from now on (the tests try every target the machine has); false, changing
// nothing, when the machine cannot run it.
bool forceKernelTarget(KernelTarget t);

// Scores lanes 0 .. lanes - 1 of a block, lanes a multiple of kVectorLanes up to
// kBlockLanes.
void scoreKernelBlock(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out);
// Writes the rows of a level from `place` on into the lanes from lane `fill` on, whole
// vectors at a time (a row's vectors reach beyond it, into what the next row overwrites);
// true when it stopped because the lanes were full, `place` then telling where to go on.
bool writeTileRows(const TileRows& rows, TileLanes& lanes, int& fill, TileRowPlace& place);
// Scores lanes 0 .. lanes - 1 (1 .. kBlockLanes) of a tile; c holds the amounts by item
// of the items that are not in one of the three roles.
void scoreKernelTile(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,
                     BlockOut& out);

}  // namespace talvenor::calc
