// The dead-zone screen with SSE2's multiply-add.
#include <emmintrin.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Samples are clamped to +-(limit + 1) first: one outside still squares to more than limit^2,
// and every lane, 16 squares, then stays below 2^31.
bool inDeadZoneSse2(const int16_t* block, ptrdiff_t stride, int32_t limit) {
    const __m128i high = _mm_set1_epi16(static_cast<int16_t>(limit + 1));
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(-(limit + 1)));
    __m128i energy = _mm_setzero_si128();
    for (int r = 0; r < kDctSize; ++r) {
        __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + r * stride));
        row = _mm_min_epi16(_mm_max_epi16(row, low), high);
        energy = _mm_add_epi32(energy, _mm_madd_epi16(row, row));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), energy);
    const int64_t total = int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
    return total <= int64_t{limit} * limit;
}

}  // namespace

const DeadZoneKernels kDeadZoneSse2{inDeadZoneSse2};

}  // namespace tarnel
