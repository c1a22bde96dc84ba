// The grey conversion kernel: reference and SSE2. The SSE2 intrinsics also compile for
// WebAssembly (emscripten with -msse2 -msimd128). Tails shorter than a vector go to the
// reference kernel.
#include "picture/picture.h"
#include "present/kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnel {

namespace {

void greyRunReference(uint8_t* dst, const int16_t* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t v = uint8_t(src[i]);  // low 8 bits, no clipping
        dst[4 * i + 0] = v;
        dst[4 * i + 1] = v;
        dst[4 * i + 2] = v;
        dst[4 * i + 3] = 0;
    }
}

#if defined(__SSE2__)

// 8 samples to 8 pixels per step: w = v | v << 8 as 16-bit lanes, then interleaving w with v
// gives the 32-bit pixels v | v << 8 | v << 16, whose top byte is 0.
void greyRunSse2(uint8_t* dst, const int16_t* src, int32_t count) {
    const __m128i low = _mm_set1_epi16(0x00ff);
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i v =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), low);
        const __m128i w = _mm_or_si128(v, _mm_slli_epi16(v, 8));
        auto* out = reinterpret_cast<__m128i*>(dst + 4 * i);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(w, v));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(w, v));
    }
    greyRunReference(dst + 4 * i, src + i, count - i);
}

constexpr PresentKernels kFast{"sse2", greyRunSse2};

#endif

constexpr PresentKernels kReference{"reference", greyRunReference};

}  // namespace

const PresentKernels& presentReferenceKernels() {
    return kReference;
}

const PresentKernels& presentFastKernels() {
#if defined(__SSE2__)
    return kFast;
#else
    return kReference;
#endif
}

const PresentKernels& presentKernels() {
    return referenceKernelsOnly() ? presentReferenceKernels() : presentFastKernels();
}

}  // namespace tarnel
