// The inter quantizer one sample at a time, with the exact multiply-shift division.
#include "kernels/inter_quantizer.h"

#include <algorithm>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Only the low 16 bits of a reconstruction are stored, so it is formed in wrapping 16-bit
// arithmetic; the sign of the coefficient (negative or zero, as the rules split them) is
// applied last.
template <bool kLevels>
bool quantizeReference(const InterQuantizer& q, int16_t* coefficients, int16_t* levels,
                       int32_t count) {
    uint32_t anyLevel = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t c = coefficients[k];
        const uint32_t magnitude = static_cast<uint32_t>(c < 0 ? -c : c);     // <= 32768
        const uint32_t excess = magnitude > q.step ? magnitude - q.step : 0;  // < 2^15
        const uint32_t level = (excess * q.multiplier) >> q.shift;
        anyLevel |= level;
        const uint16_t rebuilt =
            level ? static_cast<uint16_t>(q.step * (2 * level + 1) - q.evenCorrection) : 0;
        coefficients[k] = static_cast<int16_t>(c < 0 ? -rebuilt : rebuilt);
        if constexpr (kLevels) {
            const int32_t signedLevel =
                c < 0 ? -static_cast<int32_t>(level) : static_cast<int32_t>(level);
            levels[k] = static_cast<int16_t>(std::clamp(signedLevel + 128, 0, 255));
        }
    }
    return anyLevel != 0;
}

bool quantizeOnly(const InterQuantizer& q, int16_t* coefficients, int32_t count) {
    return quantizeReference<false>(q, coefficients, nullptr, count);
}

}  // namespace

const InterQuantizerKernels kInterQuantizerReference{quantizeOnly, quantizeReference<true>};

}  // namespace tarnel
