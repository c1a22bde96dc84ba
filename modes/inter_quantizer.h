// Inter quantization and reconstruction sample by sample, for the linear quantize pass and the
// block-by-block error coder. The inter rules treat every block position alike, so each sample
// maps on its own; the division by 2 * step becomes an exact multiply-shift. Internal to the
// modes library.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarnel {

class InterQuantizer {
public:
    // 1 <= step <= 32767.
    explicit InterQuantizer(int16_t step)
        : step_(static_cast<uint16_t>(step)),
          evenCorrection_(step % 2 == 0 ? 1 : 0),
          shift_(15 + std::bit_width(2 * static_cast<uint32_t>(step) - 1)),
          multiplier_(static_cast<uint16_t>((uint64_t{1} << shift_) / (2 * uint32_t(step)) + 1)),
          postMultiplier_(static_cast<uint16_t>(1u << (31 - shift_))) {}

    // Quantizes and reconstructs `count` coefficients in place. With kLevels each level + 128,
    // clipped to 0..255, is written to `levels`. Returns whether any level is non-zero.
    template <bool kLevels>
    bool apply(int16_t* coefficients, int16_t* levels, int32_t count) const;

private:
    // floor(n / (2 * step)) == (n * multiplier_) >> shift_ for every 0 <= n < 2^15: with
    // multiplier = floor(2^shift / divisor) + 1 and shift = 15 + ceil(log2 divisor) (16..31 for
    // divisors 2..65534), n * divisor < 2^shift and the multiplier stays below 2^16, so the
    // high half of a 16 x 16-bit multiply holds the quotient shifted by 16.
    //
    // The vector form shifts that high half q (< 2^15) right by shift - 16 as a second high
    // half, of 2q times 2^(31 - shift): some SIMD targets can shift by a count known only at
    // run time solely lane by lane.
    uint16_t step_;
    uint16_t evenCorrection_;  // even steps reconstruct one below step * (2|L| + 1)
    int shift_;
    uint16_t multiplier_;
    uint16_t postMultiplier_;  // 2^(31 - shift_): 1 .. 2^15
};

// Only the low 16 bits of a reconstruction are stored, so it is formed in wrapping 16-bit
// arithmetic; the sign of the coefficient (negative or zero, as the rules split them) is
// applied last.
template <bool kLevels>
inline bool InterQuantizer::apply(int16_t* coefficients, int16_t* levels, int32_t count) const {
    int32_t k = 0;
    uint32_t anyLevel = 0;
#if defined(__SSE2__)
    const __m128i stepV = _mm_set1_epi16(static_cast<int16_t>(step_));
    const __m128i multiplierV = _mm_set1_epi16(static_cast<int16_t>(multiplier_));
    const __m128i postMultiplierV = _mm_set1_epi16(static_cast<int16_t>(postMultiplier_));
    const __m128i correctionV = _mm_set1_epi16(static_cast<int16_t>(evenCorrection_));
    const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
    const __m128i mid = _mm_set1_epi16(128), top = _mm_set1_epi16(255);
    __m128i anyV = zero;
    for (; k + 8 <= count; k += 8) {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficients + k));
        const __m128i negative = _mm_srai_epi16(c, 15);
        const __m128i magnitude = _mm_sub_epi16(_mm_xor_si128(c, negative), negative);
        const __m128i excess = _mm_subs_epu16(magnitude, stepV);
        const __m128i quotient = _mm_mulhi_epu16(excess, multiplierV);
        const __m128i level = _mm_mulhi_epu16(_mm_add_epi16(quotient, quotient), postMultiplierV);
        anyV = _mm_or_si128(anyV, level);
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
    anyLevel = _mm_movemask_epi8(_mm_cmpeq_epi16(anyV, zero)) != 0xFFFF;
#endif
    for (; k < count; ++k) {
        const int32_t c = coefficients[k];
        const uint32_t magnitude = static_cast<uint32_t>(c < 0 ? -c : c);   // <= 32768
        const uint32_t excess = magnitude > step_ ? magnitude - step_ : 0;  // < 2^15
        const uint32_t level = (excess * multiplier_) >> shift_;
        anyLevel |= level;
        const uint16_t rebuilt =
            level ? static_cast<uint16_t>(step_ * (2 * level + 1) - evenCorrection_) : 0;
        coefficients[k] = static_cast<int16_t>(c < 0 ? -rebuilt : rebuilt);
        if constexpr (kLevels) {
            const int32_t signedLevel =
                c < 0 ? -static_cast<int32_t>(level) : static_cast<int32_t>(level);
            levels[k] = static_cast<int16_t>(std::clamp(signedLevel + 128, 0, 255));
        }
    }
    return anyLevel != 0;
}

}  // namespace tarnel
