// The block difference with SSE2's sum of absolute byte differences.
#include <emmintrin.h>

#include <cstring>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Two rows of 4 samples in the low 8 bytes; loads go through memcpy (no alignment needed).
inline __m128i loadRows4(const uint8_t* p, ptrdiff_t stride) {
    uint32_t r0, r1;
    std::memcpy(&r0, p, 4);
    std::memcpy(&r1, p + stride, 4);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(r0)),
                              _mm_cvtsi32_si128(static_cast<int>(r1)));
}

// Two rows of 8 samples, one per 64-bit half.
inline __m128i loadRows8(const uint8_t* p, ptrdiff_t stride) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
}

inline uint32_t horizontalSum(__m128i sums) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

uint32_t sad4Sse2(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    __m128i s = _mm_sad_epu8(loadRows4(a, aStride), loadRows4(b, bStride));
    s = _mm_add_epi64(
        s, _mm_sad_epu8(loadRows4(a + 2 * aStride, aStride), loadRows4(b + 2 * bStride, bStride)));
    return horizontalSum(s);
}

uint32_t sad8Sse2(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    __m128i s = _mm_setzero_si128();
    for (int y = 0; y < 8; y += 2)
        s = _mm_add_epi64(s, _mm_sad_epu8(loadRows8(a + y * aStride, aStride),
                                          loadRows8(b + y * bStride, bStride)));
    return horizontalSum(s);
}

}  // namespace

const SadKernels kSadSse2{sad4Sse2, sad8Sse2};

}  // namespace tarnel
