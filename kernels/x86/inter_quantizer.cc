// The inter quantizer with SSE2, eight samples at a time; the tail goes to the reference.
#include "kernels/inter_quantizer.h"

#include <emmintrin.h>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Quantizes coefficients in place: each magnitude loses one step, is scaled to a level by two
// high-half multiplies, and is rebuilt with its sign restored. Returns whether a level was
// nonzero. Without kLevels, levels is never touched and may be null.
template <bool kLevels>
bool quantizeSse2(const InterQuantizer& q, int16_t* coefficients, int16_t* levels, int32_t count) {
    int32_t k = 0;
    const __m128i stepV = _mm_set1_epi16(static_cast<int16_t>(q.step));
    const __m128i multiplierV = _mm_set1_epi16(static_cast<int16_t>(q.multiplier));
    const __m128i postMultiplierV = _mm_set1_epi16(static_cast<int16_t>(q.postMultiplier));
    const __m128i correctionV = _mm_set1_epi16(static_cast<int16_t>(q.evenCorrection));
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i mid = _mm_set1_epi16(128), top = _mm_set1_epi16(255);
    __m128i anyV = zero;
    for (; k + 8 <= count; k += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k));
        const __m128i negative = _mm_srai_epi16(c, 15);
        // -32768 keeps its bit pattern, which the unsigned subtraction below reads as 32768.
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(c, negative), negative);
        // Saturation makes each magnitude up to step give 0, and so level 0.
        const __m128i excess = _mm_subs_epu16(magnitude, stepV);
        const __m128i quotient = _mm_mulhi_epu16(excess, multiplierV);
        const __m128i level = _mm_mulhi_epu16(_mm_add_epi16(quotient, quotient), postMultiplierV);
        anyV = _mm_or_si128(anyV, level);
        // The magnitude is step * (2 * level + 1) - evenCorrection: step 6, level 3 and correction
        // 1 give 41.
        __m128i rebuilt = _mm_mullo_epi16(_mm_add_epi16(_mm_add_epi16(level, level), one), stepV);
        // Level 0 must rebuild to 0, but the formula would leave step - evenCorrection there, so
        // those lanes are cleared.
        rebuilt =
            _mm_andnot_si128(_mm_cmpeq_epi16(level, zero), _mm_sub_epi16(rebuilt, correctionV));
        rebuilt = _mm_sub_epi16(_mm_xor_si128(rebuilt, negative), negative);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(coefficients + k), rebuilt);
        if constexpr (kLevels) {
            __m128i shown = _mm_sub_epi16(_mm_xor_si128(level, negative), negative);
            // Level 0 shows as 128 and -3 as 125; -200 would be -72 and is clamped to 0.
            shown = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(shown, mid), zero), top);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + k), shown);
        }
    }
    const bool anyVector = _mm_movemask_epi8(_mm_cmpeq_epi16(anyV, zero)) != 0xFFFF;
    if (k == count) return anyVector;
    // The tail runs before the results are combined, so a nonzero vector level cannot
    // short-circuit past its writes.
    bool anyTail;
    if constexpr (kLevels)
        anyTail = kInterQuantizerReference.quantizeShowingLevels(q, coefficients + k, levels + k,
                                                                 count - k);
    else
        anyTail = kInterQuantizerReference.quantize(q, coefficients + k, count - k);
    return anyVector || anyTail;
}

// Fits the template to the table entry that takes no levels.
bool quantizeOnly(const InterQuantizer& q, int16_t* coefficients, int32_t count) {
    return quantizeSse2<false>(q, coefficients, nullptr, count);
}

}  // namespace

const InterQuantizerKernels kInterQuantizerSse2{quantizeOnly, quantizeSse2<true>};

}  // namespace tarnel
