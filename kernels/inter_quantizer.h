// Inter quantization and reconstruction sample by sample, for the block-by-block error coder.
// The inter rules treat every block position alike, so each sample maps on its own; the
// division by 2 * step becomes an exact multiply-shift. The work is done by the chosen
// InterQuantizerKernels (kernels/kernels.h).
#pragma once

#include <bit>
#include <cstdint>

#include "kernels/kernels.h"

namespace tarnel {

class InterQuantizer {
public:
    // 1 <= step <= 32767.
    explicit InterQuantizer(int16_t quantizerStep)
        : step(static_cast<uint16_t>(quantizerStep)),
          evenCorrection(quantizerStep % 2 == 0 ? 1 : 0),
          shift(15 + std::bit_width(2 * static_cast<uint32_t>(quantizerStep) - 1)),
          multiplier(
              static_cast<uint16_t>((uint64_t{1} << shift) / (2 * uint32_t(quantizerStep)) + 1)),
          postMultiplier(static_cast<uint16_t>(1u << (31 - shift))) {}

    // Quantizes and reconstructs `count` coefficients in place. With kLevels each level + 128,
    // clipped to 0..255, is written to `levels`. Returns whether any level is non-zero.
    template <bool kLevels>
    bool apply(int16_t* coefficients, int16_t* levels, int32_t count) const {
        const InterQuantizerKernels& k = *kernels().interQuantizer;
        if constexpr (kLevels) return k.quantizeShowingLevels(*this, coefficients, levels, count);
        return k.quantize(*this, coefficients, count);
    }

    // The constants the kernels read.
    // floor(n / (2 * step)) == (n * multiplier) >> shift for every 0 <= n < 2^15: with
    // multiplier = floor(2^shift / divisor) + 1 and shift = 15 + ceil(log2 divisor) (16..31 for
    // divisors 2..65534), n * divisor < 2^shift and the multiplier stays below 2^16, so the
    // high half of a 16 x 16-bit multiply holds the quotient shifted by 16.
    //
    // The vector form shifts that high half q (< 2^15) right by shift - 16 as a second high
    // half, of 2q times 2^(31 - shift): some SIMD targets can shift by a count known only at
    // run time solely lane by lane.
    uint16_t step;
    uint16_t evenCorrection;  // even steps reconstruct one below step * (2|L| + 1)
    int shift;
    uint16_t multiplier;
    uint16_t postMultiplier;  // 2^(31 - shift): 1 .. 2^15
};

}  // namespace tarnel
