// The frame coder's blocks, one SSE2 register per block row.
#include <emmintrin.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

__m128i loadRow(const int16_t* block, ptrdiff_t stride, int r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + r * stride));
}

__m128i errorRow(const int16_t* error, int r) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(error + kDctSize * r));
}

void storeRow(int16_t* out, ptrdiff_t stride, int r, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + r * stride), v);
}

__m128i clipToByte(__m128i v) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// The energy as the dead-zone screen forms it: samples clamped to +-(limit + 1) first, so one
// outside still squares to more than limit^2 and every lane, 16 squares, stays below 2^31.
bool formErrorSse2(const int16_t* source, ptrdiff_t sourceStride, const int16_t* prediction,
                   ptrdiff_t predictionStride, int32_t limit, int16_t* error) {
    const __m128i high = _mm_set1_epi16(static_cast<int16_t>(limit + 1));
    const __m128i low = _mm_set1_epi16(static_cast<int16_t>(-(limit + 1)));
    __m128i energy = _mm_setzero_si128();
    for (int r = 0; r < kDctSize; ++r) {
        const __m128i e = _mm_sub_epi16(loadRow(source, sourceStride, r),
                                        loadRow(prediction, predictionStride, r));
        _mm_store_si128(reinterpret_cast<__m128i*>(error + kDctSize * r), e);
        const __m128i clamped = _mm_min_epi16(_mm_max_epi16(e, low), high);
        energy = _mm_add_epi32(energy, _mm_madd_epi16(clamped, clamped));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), energy);
    const int64_t total = int64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
    return total <= int64_t{limit} * limit;
}

void storeDecodedSse2(const int16_t* error, const int16_t* previous, ptrdiff_t previousStride,
                      int16_t* out, ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r) {
        const __m128i sum = _mm_add_epi16(errorRow(error, r), loadRow(previous, previousStride, r));
        storeRow(out, outStride, r, clipToByte(sum));
    }
}

void storeClippedSse2(const int16_t* previous, ptrdiff_t previousStride, int16_t* out,
                      ptrdiff_t outStride) {
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, clipToByte(loadRow(previous, previousStride, r)));
}

void storeShiftedErrorSse2(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    const __m128i offset = _mm_set1_epi16(128);
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, _mm_adds_epi16(errorRow(error, r), offset));
}

void storeClippedErrorSse2(const int16_t* error, int16_t* out, ptrdiff_t outStride) {
    const __m128i offset = _mm_set1_epi16(128);
    for (int r = 0; r < kDctSize; ++r)
        storeRow(out, outStride, r, clipToByte(_mm_adds_epi16(errorRow(error, r), offset)));
}

// Most shown levels are 128 (level 0): the others are found as the set bits of one 64-bit mask,
// two rows per byte mask, and counted one by one; the 128s in one add. A branch per sample
// would be mispredicted in every coded block.
void countShownSse2(const int16_t* shown, int32_t* counts) {
    const __m128i mid = _mm_set1_epi16(128);
    uint64_t others = 0;  // bit k: shown[k] != 128
    for (int r = 0; r < kDctSize; r += 2) {
        // Lanes of 0 or -1 narrow to bytes unchanged.
        const __m128i same = _mm_packs_epi16(_mm_cmpeq_epi16(errorRow(shown, r), mid),
                                             _mm_cmpeq_epi16(errorRow(shown, r + 1), mid));
        others |= uint64_t{~static_cast<uint32_t>(_mm_movemask_epi8(same)) & 0xFFFFu}
                  << (kDctSize * r);
    }
    // Counted in the loop: without a popcount instruction in the baseline instruction set,
    // __builtin_popcountll is a library call.
    int32_t counted = 0;
    for (; others != 0; others &= others - 1, ++counted) ++counts[shown[__builtin_ctzll(others)]];
    counts[128] += kDctBlockSamples - counted;
}

}  // namespace

const BlockErrorKernels kBlockErrorSse2{formErrorSse2,         storeDecodedSse2,
                                        storeClippedSse2,      storeShiftedErrorSse2,
                                        storeClippedErrorSse2, countShownSse2};

}  // namespace tarnel
