/*
 * Routes each scoring call to the kernels built for one instruction set. Each built set supplies a
 * block scorer, a tile scorer and a row writer under its own namespace, and kernelsOf bundles the
 * three of one target so that a single call never mixes targets. The target in use is held in an
 * atomic. It is set during static initialisation to the widest set the machine runs, and
 * forceKernelTarget may replace it with any available one. Each entry point reads the target
 * afresh, so a change applies from the next call on.
 */
#include "calculation/scoring_kernel.h"

#include <atomic>

namespace talvenor::calc {

namespace kernels {
// Declarations only: the definitions live in the files built with each instruction set, so this
// file itself uses no wider instructions.
#define TALVENOR_KERNEL_ENTRIES(ns)                                                                                   \
    namespace ns {                                                                                                    \
    void scoreBlock(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out);                             \
    void scoreTile(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,     \
                   BlockOut& out);                                                                                    \
    bool writeRows(const TileRows& rows, TileLanes& lanes, int& fill, TileRowPlace& place);                          \
    }
TALVENOR_KERNEL_ENTRIES(baseline)
#if TALVENOR_KERNEL_X86
TALVENOR_KERNEL_ENTRIES(avx2)
TALVENOR_KERNEL_ENTRIES(avx512)
#endif
#undef TALVENOR_KERNEL_ENTRIES
}  // namespace kernels

namespace {

struct Kernels {
    void (*block)(const KernelSetup&, const BlockIn&, int, BlockOut&);
    void (*tile)(const KernelSetup&, const TileRoles&, const float*, const TileLanes&, int, BlockOut&);
    bool (*rows)(const TileRows&, TileLanes&, int&, TileRowPlace&);
};

// Builds without the x86 kernels, and any target not listed here, fall to the baseline set.
Kernels kernelsOf(KernelTarget t)
{
    switch (t) {
#if TALVENOR_KERNEL_X86
    case KernelTarget::Avx512:
        return {kernels::avx512::scoreBlock, kernels::avx512::scoreTile, kernels::avx512::writeRows};
    case KernelTarget::Avx2:
        return {kernels::avx2::scoreBlock, kernels::avx2::scoreTile, kernels::avx2::writeRows};
#endif
    default:
        return {kernels::baseline::scoreBlock, kernels::baseline::scoreTile, kernels::baseline::writeRows};
    }
}

KernelTarget widestAvailable()
{
    KernelTarget widest = KernelTarget::Baseline;
    // kKernelTargets runs narrowest first, so the last available target wins: on a machine with
    // AVX2 but not AVX-512 the loop ends at Avx2.
    for (KernelTarget t : kKernelTargets)
        if (kernelTargetAvailable(t))
            widest = t;
    return widest;
}

// The target in use; set before main by the widest the machine runs.
std::atomic<KernelTarget> current{widestAvailable()};

}  // namespace

const char* kernelTargetName(KernelTarget t)
{
    switch (t) {
    case KernelTarget::Avx512:
        return "AVX-512";
    case KernelTarget::Avx2:
        return "AVX2";
    default:
        return "baseline";
    }
}

bool kernelTargetAvailable(KernelTarget t)
{
    switch (t) {
    case KernelTarget::Baseline:
        return true;
#if TALVENOR_KERNEL_X86
    // The compilers' checks also ask the system whether it keeps the wide registers.
    case KernelTarget::Avx2:
        __builtin_cpu_init();  // may run before the library's own start-up
        return __builtin_cpu_supports("avx2");
    case KernelTarget::Avx512:
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f");
#endif
    default:
        return false;
    }
}

// Relaxed order suffices because no other data is published along with the target.
KernelTarget kernelTarget() { return current.load(std::memory_order_relaxed); }

bool forceKernelTarget(KernelTarget t)
{
    // An unavailable target is refused before the store, so the current target stays in place.
    if (!kernelTargetAvailable(t))
        return false;
    current.store(t, std::memory_order_relaxed);
    return true;
}

void scoreKernelBlock(const KernelSetup& s, const BlockIn& in, int lanes, BlockOut& out)
{
    kernelsOf(kernelTarget()).block(s, in, lanes, out);
}

void scoreKernelTile(const KernelSetup& s, const TileRoles& roles, const float* c, const TileLanes& in, int lanes,
                     BlockOut& out)
{
    kernelsOf(kernelTarget()).tile(s, roles, c, in, lanes, out);
}

bool writeTileRows(const TileRows& rows, TileLanes& lanes, int& fill, TileRowPlace& place)
{
    return kernelsOf(kernelTarget()).rows(rows, lanes, fill, place);
}

}  // namespace talvenor::calc
