// The quantizer as the coder runs it: loops without branches or integer divisions, which the
// compiler turns into vector code. Bit-identical to the reference in kernels/quantizer.cc.
#include "kernels/variants.h"

namespace tarnel {

namespace {

// n / d truncated toward zero, for |n| < 2^24 and d != 0 exact in float: the float quotient is
// within 2^-24 |n / d| of n / d, less than the 1 / |d| that separates n / d from any integer
// it is not, so truncating it gives the integer quotient.
inline int16_t divideTruncating(int32_t n, float d) {
    return int16_t(int32_t(float(n) / d));
}

void quantizePortable(int16_t step, BlockCoding coding, int16_t* block) {
    if (step == 0) return;
    const float twoSteps = 2.0f * step;
    if (coding == BlockCoding::intra) {
        // Magnitude / (2 step) with the sign kept is the truncating quotient itself.
        const int32_t dc = block[0];
        for (int i = 1; i < kDctBlockSamples; ++i) block[i] = divideTruncating(block[i], twoSteps);
        block[0] = int16_t((dc + 4) / 8);
        return;
    }
    for (int i = 0; i < kDctBlockSamples; ++i) {
        const int32_t c = block[i];
        block[i] = divideTruncating(c > 0 ? c - step : c + step, twoSteps);
    }
}

void dequantizePortable(int16_t step, BlockCoding coding, int16_t* block) {
    if (step == 0) return;
    const int16_t dc = block[0];
    // Only the low 16 bits are kept, so 16-bit wrapping arithmetic gives them directly.
    const uint16_t evenCorrection = step % 2 != 0 ? 0 : 1;
    for (int i = 0; i < kDctBlockSamples; ++i) {
        const int16_t level = block[i];
        const uint32_t magnitude = uint16_t(level < 0 ? -level : level);
        const uint16_t value =
            uint16_t(uint32_t(uint16_t(step)) * (2 * magnitude + 1) - evenCorrection);
        const uint16_t negated = uint16_t(0u - value);
        block[i] = int16_t(level > 0 ? value : level < 0 ? negated : uint16_t(0));
    }
    if (coding == BlockCoding::intra) block[0] = int16_t(dc * 8);
}

}  // namespace

const QuantizerKernels kQuantizerPortable{quantizePortable, dequantizePortable};

}  // namespace tarnel
