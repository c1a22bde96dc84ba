// The 8x8 DCT with SSE2: four float lanes, two double lanes, each pass in two groups of four.

#include "kernels/x86/dct.h"

#include <emmintrin.h>

#include "kernels/dct_block.h"
#include "kernels/variants.h"

namespace tarnel {

namespace {

struct Sse2 {
    static constexpr int kLanes = 4;
    using F = __m128;
    using I = __m128i;
    struct D {
        __m128d low, high;
    };

    static F add(F a, F b) { return _mm_add_ps(a, b); }
    static F sub(F a, F b) { return _mm_sub_ps(a, b); }
    static F mul(F a, float c) { return _mm_mul_ps(a, _mm_set1_ps(c)); }
    static D add(D a, D b) { return {_mm_add_pd(a.low, b.low), _mm_add_pd(a.high, b.high)}; }
    static D sub(D a, D b) { return {_mm_sub_pd(a.low, b.low), _mm_sub_pd(a.high, b.high)}; }
    static D mul(D a, float c) {
        const __m128d k = _mm_set1_pd(c);
        return {_mm_mul_pd(a.low, k), _mm_mul_pd(a.high, k)};
    }
    static D widen(F a) { return {_mm_cvtps_pd(a), _mm_cvtps_pd(_mm_movehl_ps(a, a))}; }
    static F narrow(D a) { return _mm_movelh_ps(_mm_cvtpd_ps(a.low), _mm_cvtpd_ps(a.high)); }

    static void loadTransposed(const int16_t* src, ptrdiff_t stride, I columns[8]) {
        dct::loadTransposedSse2(src, stride, columns);
    }
    static I orBits(I a, I b) { return _mm_or_si128(a, b); }
    static bool isZero(I v) { return dct::isZeroSse2(v); }
    static bool halfIsZero(I v, int half) { return dct::halfIsZeroSse2(v, half); }
    // Group 0: rows 0-3 of the column, group 1: rows 4-7.
    static F toFloat(I column, int group) {
        const I doubled =
            group == 0 ? _mm_unpacklo_epi16(column, column) : _mm_unpackhi_epi16(column, column);
        return _mm_cvtepi32_ps(_mm_srai_epi32(doubled, 16));
    }
    // Four 4x4 transposes: rows 4h.. of output group g come from columns 4g.. of row group h.
    static void transpose(const F byRow[2][8], F byColumn[2][8]) {
        for (int h = 0; h < 2; ++h) {
            for (int g = 0; g < 2; ++g) {
                F r0 = byRow[h][4 * g], r1 = byRow[h][4 * g + 1];
                F r2 = byRow[h][4 * g + 2], r3 = byRow[h][4 * g + 3];
                _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
                byColumn[g][4 * h] = r0, byColumn[g][4 * h + 1] = r1;
                byColumn[g][4 * h + 2] = r2, byColumn[g][4 * h + 3] = r3;
            }
        }
    }
    static void storeRow(int16_t* dst, const F row[2]) {
        // The shifts keep the low 16 bits, so the saturating pack changes nothing.
        const I low = _mm_srai_epi32(_mm_slli_epi32(dct::roundHalfAwaySse2(row[0]), 16), 16);
        const I high = _mm_srai_epi32(_mm_slli_epi32(dct::roundHalfAwaySse2(row[1]), 16), 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(low, high));
    }
};

}  // namespace

const DctKernels kDctSse2{dct::transformBlock<Sse2, true>, dct::transformBlock<Sse2, false>};

}  // namespace tarnel
