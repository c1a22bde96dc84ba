// The plain definition of the block difference.
#include <cstdlib>

#include "kernels/variants.h"

namespace tarnel {
namespace {

template <int N>
uint32_t sadReference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    uint32_t sum = 0;
    for (int y = 0; y < N; ++y, a += aStride, b += bStride)
        for (int x = 0; x < N; ++x) sum += std::abs(a[x] - b[x]);
    return sum;
}

}  // namespace

const SadKernels kSadReference{sadReference<4>, sadReference<8>};

}  // namespace tarnel
