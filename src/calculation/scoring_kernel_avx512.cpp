// The scoring kernels built for AVX-512, 16 lanes a vector.
#define TALVENOR_KERNEL_NS avx512
#define TALVENOR_KERNEL_WIDTH 16
#include "calculation/scoring_kernel_impl.h"
