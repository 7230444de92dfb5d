#pragma once
// Runs a test body once under every scoring kernel this machine runs.
#include "calculation/scoring_kernel.h"

#include <gtest/gtest.h>

namespace talvenor::calc::testing {

template <class Body>
void forEachKernelTarget(Body&& body)
{
    const KernelTarget inUse = kernelTarget();
    for (KernelTarget t : kKernelTargets) {
        if (!forceKernelTarget(t))
            continue;  // not on this machine
        SCOPED_TRACE(kernelTargetName(t));
        body(t);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    forceKernelTarget(inUse);
}

}  // namespace talvenor::calc::testing
