// Uniform quantizer with a dead zone, and its reconstruction at the middle of each interval,
// written as plainly as they are defined. Divisions truncate toward zero in 32 bits; levels and
// coefficients are stored as their low 16 bits, without clipping.

#include <cstdlib>

#include "kernels/variants.h"

namespace tarnel {
namespace {

void quantizeBlockReference(int16_t step, BlockCoding coding, int16_t* block) {
    if (step == 0) return;
    const int32_t twoSteps = 2 * int32_t(step);
    if (coding == BlockCoding::intra) {
        block[0] = int16_t((int32_t(block[0]) + 4) / 8);
        for (int i = 1; i < kDctBlockSamples; ++i) {
            const int32_t c = block[i];
            block[i] = int16_t(c > 0 ? c / twoSteps : -(std::abs(c) / twoSteps));
        }
        return;
    }
    // level = sign(c) * max(0, |c| - step) / (2 * step): |c| < 3 * step gives 0.
    for (int i = 0; i < kDctBlockSamples; ++i) {
        const int32_t c = block[i];
        block[i] = int16_t(c > 0 ? (c - step) / twoSteps : (c + step) / twoSteps);
    }
}

void dequantizeBlockReference(int16_t step, BlockCoding coding, int16_t* block) {
    if (step == 0) return;
    int first = 0;
    if (coding == BlockCoding::intra) {
        block[0] = int16_t(block[0] * 8);
        first = 1;
    }
    // Odd steps reconstruct at step * (2|L| + 1), even ones one below. Unsigned arithmetic keeps
    // the low 16 bits defined where step -32768 times 65537 leaves the 32-bit range.
    const uint32_t evenCorrection = step % 2 != 0 ? 0 : 1;
    for (int i = first; i < kDctBlockSamples; ++i) {
        const int32_t level = block[i];
        if (level == 0) continue;
        const uint32_t magnitude =
            uint32_t(step) * (2 * uint32_t(std::abs(level)) + 1) - evenCorrection;
        block[i] = int16_t(level > 0 ? magnitude : 0u - magnitude);
    }
}

}  // namespace

const QuantizerKernels kQuantizerReference{quantizeBlockReference, dequantizeBlockReference};

}  // namespace tarnel
