// SSE2 plumbing shared by the x86 transform kernels. Everything has internal linkage, so each
// kernel file keeps the copy compiled for its own instruction set.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace tarnel::dct {
namespace {

// Eight rows of eight samples -> eight vectors, vector c holding column c of rows 0 ... 7.
inline void loadTransposedSse2(const int16_t* src, ptrdiff_t stride, __m128i out[8]) {
    __m128i r[8];
    for (int i = 0; i < 8; ++i) {
        r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * stride));
    }
    // Pairs of rows interleaved, then quadruples, then all eight.
    __m128i a[8], b[8];
    for (int i = 0; i < 4; ++i) {
        a[i] = _mm_unpacklo_epi16(r[2 * i], r[2 * i + 1]);
        a[i + 4] = _mm_unpackhi_epi16(r[2 * i], r[2 * i + 1]);
    }
    // a[0..3]: columns 0-3 of row pairs 01, 23, 45, 67; a[4..7]: columns 4-7.
    for (int h = 0; h < 2; ++h) {
        b[4 * h + 0] = _mm_unpacklo_epi32(a[4 * h + 0], a[4 * h + 1]);
        b[4 * h + 1] = _mm_unpackhi_epi32(a[4 * h + 0], a[4 * h + 1]);
        b[4 * h + 2] = _mm_unpacklo_epi32(a[4 * h + 2], a[4 * h + 3]);
        b[4 * h + 3] = _mm_unpackhi_epi32(a[4 * h + 2], a[4 * h + 3]);
    }
    // b[4h + 0/1]: two columns each of rows 0-3, b[4h + 2/3]: the same of rows 4-7.
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 2; ++i) {
            out[4 * h + 2 * i] = _mm_unpacklo_epi64(b[4 * h + i], b[4 * h + i + 2]);
            out[4 * h + 2 * i + 1] = _mm_unpackhi_epi64(b[4 * h + i], b[4 * h + i + 2]);
        }
    }
}

// Whether all eight 16-bit lanes are zero, or lanes 4h .. 4h + 3 (h = 0 or 1).
inline int zeroByteMaskSse2(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
}
inline bool isZeroSse2(__m128i v) {
    return zeroByteMaskSse2(v) == 0xFFFF;
}
inline bool halfIsZeroSse2(__m128i v, int half) {
    constexpr int kHalfBytes = 0xFF;
    return (zeroByteMaskSse2(v) >> (8 * half) & kHalfBytes) == kHalfBytes;
}

// Round half away from zero from the truncation and the exact fraction w - trunc(w): one more
// toward the sign when |fraction| >= 0.5. (Adding 0.5 in float would round 0.49999997 up.)
inline __m128i roundHalfAwaySse2(__m128 w) {
    const __m128i truncated = _mm_cvttps_epi32(w);
    const __m128 fraction = _mm_sub_ps(w, _mm_cvtepi32_ps(truncated));
    const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)));
    const __m128i down = _mm_castps_si128(_mm_cmple_ps(fraction, _mm_set1_ps(-0.5f)));
    return _mm_add_epi32(_mm_sub_epi32(truncated, up), down);
}

}  // namespace
}  // namespace tarnel::dct
