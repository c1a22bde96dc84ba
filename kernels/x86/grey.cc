// The grey conversion with SSE2 (also compiled for WebAssembly, emscripten with -msse2
// -msimd128). Tails shorter than a vector go to the reference kernel.
#include <emmintrin.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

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
    kGreyReference.greyRun(dst + 4 * i, src + i, count - i);
}

}  // namespace

const GreyKernels kGreySse2{greyRunSse2};

}  // namespace tarnel
