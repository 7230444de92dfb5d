// The scoring kernels built for AVX2, 8 lanes a vector.
#define TALVENOR_KERNEL_NS avx2
#define TALVENOR_KERNEL_WIDTH 8
#include "calculation/scoring_kernel_impl.h"
