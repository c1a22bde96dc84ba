// The frame coder's blocks against a picture's rows, one SSE2 register per block row.
#include <emmintrin.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

__m128i blockRow(const int16_t* block, int r) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(block + kDctSize * r));
}

void storeRow(int16_t* const* rows, int x, int y, int r, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rows[y + r] + x), v);
}

void formErrorSse2(const int16_t* const* rows, int x, int y, const int16_t* prediction,
                   int16_t* error) {
    for (int r = 0; r < kDctSize; ++r) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[y + r] + x));
        _mm_store_si128(reinterpret_cast<__m128i*>(error + kDctSize * r),
                        _mm_sub_epi16(s, blockRow(prediction, r)));
    }
}

void storeDecodedSse2(const int16_t* error, const int16_t* previous, int16_t* const* rows, int x,
                      int y) {
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (int r = 0; r < kDctSize; ++r) {
        const __m128i sum = _mm_add_epi16(blockRow(error, r), blockRow(previous, r));
        storeRow(rows, x, y, r, _mm_min_epi16(_mm_max_epi16(sum, zero), top));
    }
}

void storeShiftedErrorSse2(const int16_t* error, int16_t* const* rows, int x, int y) {
    const __m128i offset = _mm_set1_epi16(128);
    for (int r = 0; r < kDctSize; ++r)
        storeRow(rows, x, y, r, _mm_adds_epi16(blockRow(error, r), offset));
}

void storeClippedErrorSse2(const int16_t* error, int16_t* const* rows, int x, int y) {
    const __m128i offset = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (int r = 0; r < kDctSize; ++r) {
        const __m128i v = _mm_adds_epi16(blockRow(error, r), offset);
        storeRow(rows, x, y, r, _mm_min_epi16(_mm_max_epi16(v, zero), top));
    }
}

}  // namespace

const BlockErrorKernels kBlockErrorSse2{formErrorSse2, storeDecodedSse2, storeShiftedErrorSse2,
                                        storeClippedErrorSse2};

}  // namespace tarnel
