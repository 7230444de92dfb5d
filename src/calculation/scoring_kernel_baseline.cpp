// The scoring kernels built for every processor (on x86-64: SSE2), 4 lanes a vector.
#define TALVENOR_KERNEL_NS baseline
#define TALVENOR_KERNEL_WIDTH 4
#include "calculation/scoring_kernel_impl.h"
