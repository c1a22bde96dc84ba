// The 8x8 DCT with AVX2: eight float lanes (one pass in one group), four double lanes.
// Compiled with -mavx2; called only after the processor reports AVX2.

#include <immintrin.h>

#include "kernels/dct_block.h"
#include "kernels/variants.h"
#include "kernels/x86/dct.h"

namespace tarnel {

namespace {

// Supplies the vector operations from which dct::transformBlock builds both kernels of kDctAvx2.
// Samples enter as 16-bit columns in 128-bit registers, so the loading and zero tests are the SSE2
// helpers; toFloat then widens a column to eight floats. One register holds a whole row or column,
// hence the group dimension of 1 in transpose and storeRow. D holds the same eight lanes as
// doubles in two registers.
struct Avx2 {
    static constexpr int kLanes = 8;
    using F = __m256;
    using I = __m128i;
    struct D {
        __m256d low, high;
    };

    static F add(F a, F b) { return _mm256_add_ps(a, b); }
    static F sub(F a, F b) { return _mm256_sub_ps(a, b); }
    static F mul(F a, float c) { return _mm256_mul_ps(a, _mm256_set1_ps(c)); }
    static D add(D a, D b) { return {_mm256_add_pd(a.low, b.low), _mm256_add_pd(a.high, b.high)}; }
    static D sub(D a, D b) { return {_mm256_sub_pd(a.low, b.low), _mm256_sub_pd(a.high, b.high)}; }
    static D mul(D a, float c) {
        const __m256d k = _mm256_set1_pd(c);
        return {_mm256_mul_pd(a.low, k), _mm256_mul_pd(a.high, k)};
    }
    static D widen(F a) {
        return {_mm256_cvtps_pd(_mm256_castps256_ps128(a)),
                _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1))};
    }
    // Keeps the lane order of widen: a.low fills lanes 0-3 and a.high lanes 4-7. The cast leaves
    // the upper half undefined until the insert fills it.
    static F narrow(D a) {
        return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(a.low)),
                                    _mm256_cvtpd_ps(a.high), 1);
    }

    static void loadTransposed(const int16_t* src, ptrdiff_t stride, I columns[8]) {
        dct::loadTransposedSse2(src, stride, columns);
    }
    static I orBits(I a, I b) { return _mm_or_si128(a, b); }
    static bool isZero(I v) { return dct::isZeroSse2(v); }
    static bool halfIsZero(I v, int half) { return dct::halfIsZeroSse2(v, half); }
    // The group number is ignored because the single group already covers rows 0-7.
    static F toFloat(I column, int) { return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(column)); }
    // Unpack and shuffle work within 128-bit halves, so b[i] ends with column i in its low half
    // and column i + 4 in its high half, for rows 0-3; b[i + 4] holds the same for rows 4-7. The
    // last loop joins matching halves.
    static void transpose(const F byRow[1][8], F byColumn[1][8]) {
        const F* r = byRow[0];
        F a[8], b[8];
        for (int i = 0; i < 4; ++i) {
            a[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
            a[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
        }
        for (int i = 0; i < 2; ++i) {
            b[4 * i + 0] = _mm256_shuffle_ps(a[4 * i], a[4 * i + 2], 0x44);
            b[4 * i + 1] = _mm256_shuffle_ps(a[4 * i], a[4 * i + 2], 0xEE);
            b[4 * i + 2] = _mm256_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0x44);
            b[4 * i + 3] = _mm256_shuffle_ps(a[4 * i + 1], a[4 * i + 3], 0xEE);
        }
        for (int i = 0; i < 4; ++i) {
            byColumn[0][i] = _mm256_permute2f128_ps(b[i], b[i + 4], 0x20);
            byColumn[0][i + 4] = _mm256_permute2f128_ps(b[i], b[i + 4], 0x31);
        }
    }
    static void storeRow(int16_t* dst, const F row[1]) {
        const F w = row[0];
        const __m256i truncated = _mm256_cvttps_epi32(w);
        const F fraction = _mm256_sub_ps(w, _mm256_cvtepi32_ps(truncated));
        // True comparisons are -1 in each lane, so subtracting up adds one and adding down takes
        // one away: 2.5 truncates to 2 and becomes 3, -2.5 becomes -3.
        const __m256i up =
            _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ));
        const __m256i down =
            _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(-0.5f), _CMP_LE_OQ));
        const __m256i rounded = _mm256_add_epi32(_mm256_sub_epi32(truncated, up), down);
        // Low 16 bits of each lane into the low 8 bytes of each half, then the halves joined.
        const __m256i lowHalves = _mm256_shuffle_epi8(
            rounded, _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1, 0,
                                      1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1));
        // Selects 64-bit words 0 and 2, since the byte shuffle cannot cross halves. Values outside
        // 16 bits wrap instead of saturating: 40000 is stored as -25536.
        const __m256i joined = _mm256_permute4x64_epi64(lowHalves, 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(joined));
    }
};

}  // namespace

const DctKernels kDctAvx2{dct::transformBlock<Avx2, true>, dct::transformBlock<Avx2, false>};

}  // namespace tarnel
