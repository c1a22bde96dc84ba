/*
 * Computes the sum of absolute differences of two 4x4 or 8x8 blocks of bytes, each block with its
 * own stride. One scalar template serves both sizes as the reference. With SSE2 the fast versions
 * load two rows per register and sum them with _mm_sad_epu8; otherwise they call the reference.
 * sadKernel picks a function by block size and referenceKernelsOnly().
 */
#include "motion/sad.h"

#include <cstdlib>
#include <cstring>

#include "picture/picture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnel {
namespace {

template <int N>
uint32_t sadReference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    uint32_t sum = 0;
    // The bytes promote to int before the subtraction, so 10 - 250 gives -240 and counts as 240
    // instead of wrapping.
    for (int y = 0; y < N; ++y, a += aStride, b += bStride)
        for (int x = 0; x < N; ++x) sum += std::abs(a[x] - b[x]);
    return sum;
}

}  // namespace

uint32_t sad4Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    return sadReference<4>(a, aStride, b, bStride);
}

uint32_t sad8Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    return sadReference<8>(a, aStride, b, bStride);
}

#if defined(__SSE2__)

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

// _mm_sad_epu8 leaves one sum in each 64-bit half; the 8-byte shift brings the upper one down to
// be added.
inline uint32_t horizontalSum(__m128i sums) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(sums) +
                                 _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

}  // namespace

uint32_t sad4Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    // Both operands have zeros in their upper 8 bytes, so the upper half contributes 0.
    __m128i s = _mm_sad_epu8(loadRows4(a, aStride), loadRows4(b, bStride));
    s = _mm_add_epi64(
        s, _mm_sad_epu8(loadRows4(a + 2 * aStride, aStride), loadRows4(b + 2 * bStride, bStride)));
    return horizontalSum(s);
}

uint32_t sad8Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    // Each half gathers four rows: the low one rows 0, 2, 4, 6, the high one rows 1, 3, 5, 7.
    __m128i s = _mm_setzero_si128();
    for (int y = 0; y < 8; y += 2)
        s = _mm_add_epi64(s, _mm_sad_epu8(loadRows8(a + y * aStride, aStride),
                                          loadRows8(b + y * bStride, bStride)));
    return horizontalSum(s);
}

#else

uint32_t sad4Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    return sad4Reference(a, aStride, b, bStride);
}

uint32_t sad8Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride) {
    return sad8Reference(a, aStride, b, bStride);
}

#endif

SadKernel sadKernel(int size) {
    const bool reference = referenceKernelsOnly();
    // Any size other than 4 gets the 8x8 kernel.
    if (size == 4) return reference ? sad4Reference : sad4Fast;
    return reference ? sad8Reference : sad8Fast;
}

}  // namespace tarnel
