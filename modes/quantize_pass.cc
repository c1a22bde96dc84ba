#include "modes/quantize_pass.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "transform/transform.h"

namespace tarnel {

namespace {
void gatherBlock(const Picture& picture, int x, int y, int16_t* block) {
    for (int r = 0; r < kDctSize; ++r)
        std::memcpy(block + kDctSize * r, picture.rows[y + r] + x, kDctSize * sizeof(int16_t));
}

void scatterBlock(const int16_t* block, int x, int y, Picture& picture) {
    for (int r = 0; r < kDctSize; ++r)
        std::memcpy(picture.rows[y + r] + x, block + kDctSize * r, kDctSize * sizeof(int16_t));
}

// floor(n / divisor) == (n * multiplier) >> shift for every 0 <= n < 2^15 when
// multiplier = floor(2^shift / divisor) + 1 and n * divisor < 2^shift. With
// shift = 15 + ceil(log2 divisor) (16..31 for divisors 2..65534) the multiplier stays below
// 2^16, so the product's high half of a 16 x 16-bit multiply holds the quotient shifted by 16.
struct ExactDivision {
    explicit ExactDivision(uint32_t divisor)
        : shift(15 + std::bit_width(divisor - 1)),
          multiplier(static_cast<uint16_t>((uint64_t{1} << shift) / divisor + 1)) {}
    int shift;
    uint16_t multiplier;
};

// Only the low 16 bits of a reconstruction are stored, so it is formed in wrapping 16-bit
// arithmetic; the sign of the coefficient (negative or zero, as the rules split them) is
// applied last.
template <bool kLevels>
void quantizeSamples(int16_t step, int16_t* coefficients, int16_t* levels, int32_t count) {
    const ExactDivision division(2 * static_cast<uint32_t>(step));
    const uint16_t s = static_cast<uint16_t>(step);
    const uint16_t evenCorrection = step % 2 == 0 ? 1 : 0;
    int32_t k = 0;
#if defined(__SSE2__)
    const __m128i stepV = _mm_set1_epi16(static_cast<int16_t>(s));
    const __m128i multiplierV = _mm_set1_epi16(static_cast<int16_t>(division.multiplier));
    const __m128i shiftV = _mm_cvtsi32_si128(division.shift - 16);
    const __m128i correctionV = _mm_set1_epi16(static_cast<int16_t>(evenCorrection));
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i mid = _mm_set1_epi16(128), top = _mm_set1_epi16(255);
    for (; k + 8 <= count; k += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k));
        const __m128i negative = _mm_srai_epi16(c, 15);
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(c, negative), negative);
        const __m128i excess = _mm_subs_epu16(magnitude, stepV);
        const __m128i level = _mm_srl_epi16(_mm_mulhi_epu16(excess, multiplierV), shiftV);
        __m128i rebuilt = _mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(level, level), one), stepV);
        rebuilt =
            _mm_andnot_si128(_mm_cmpeq_epi16(level, zero), _mm_sub_epi16(rebuilt, correctionV));
        rebuilt = _mm_sub_epi16(_mm_xor_si128(rebuilt, negative), negative);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(coefficients + k), rebuilt);
        if constexpr (kLevels) {
            __m128i shown = _mm_sub_epi16(_mm_xor_si128(level, negative), negative);
            shown = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(shown, mid), zero), top);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + k), shown);
        }
    }
#endif
    for (; k < count; ++k) {
        const int32_t c = coefficients[k];
        const uint32_t magnitude = static_cast<uint32_t>(c < 0 ? -c : c);  // <= 32768
        const uint32_t excess = magnitude > s ? magnitude - s : 0;         // < 2^15
        const uint32_t level = (excess * division.multiplier) >> division.shift;
        const uint16_t rebuilt =
            level ? static_cast<uint16_t>(s * (2 * level + 1) - evenCorrection) : 0;
        coefficients[k] = static_cast<int16_t>(c < 0 ? -rebuilt : rebuilt);
        if constexpr (kLevels) {
            const int32_t signedLevel =
                c < 0 ? -static_cast<int32_t>(level) : static_cast<int32_t>(level);
            levels[k] = static_cast<int16_t>(std::clamp(signedLevel + 128, 0, 255));
        }
    }
}
}  // namespace

void quantizePassReference(int16_t step, Picture& coefficients, Picture* levels) {
    int16_t block[kDctBlockSamples];
    for (int y = 0; y < kCanvasHeight; y += kDctSize) {
        for (int x = 0; x < kCanvasWidth; x += kDctSize) {
            gatherBlock(coefficients, x, y, block);
            quantizeBlock(step, 0, block);
            if (levels) scatterBlock(block, x, y, *levels);
            dequantizeBlock(step, 0, block);
            scatterBlock(block, x, y, coefficients);
        }
    }
    if (levels) {
        levels->addConstant(128);
        levels->clip(0, 255, 0, 0, kCanvasWidth, kCanvasHeight);
    }
}

void quantizePassFast(int16_t step, Picture& coefficients, Picture* levels) {
    if (step <= 0) {
        quantizePassReference(step, coefficients, levels);
        return;
    }
    if (levels)
        quantizeSamples<true>(step, coefficients.data(), levels->data(), kCanvasSamples);
    else
        quantizeSamples<false>(step, coefficients.data(), nullptr, kCanvasSamples);
}

QuantizePass quantizePass() {
    return referenceKernelsOnly() ? quantizePassReference : quantizePassFast;
}

}  // namespace tarnel
