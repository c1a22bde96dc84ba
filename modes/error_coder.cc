/*
 * Turns a prediction error into its reconstruction within the same buffer, so the original samples
 * are lost. The reference makes three passes over the picture; the fast path finishes each block
 * before the next, using the kernels that kernels() supplies.
 */
#include "modes/error_coder.h"

#include <algorithm>

#include "kernels/inter_quantizer.h"
#include "kernels/kernels.h"
#include "modes/quantize_pass.h"
#include "transform/transform.h"

namespace tarnel {

void codeErrorReference(Picture& error, int16_t step, Picture* levels) {
    forwardDct(error);
    quantizePassReference(step, error, levels);
    inverseDct(error);
}

void codeErrorFast(Picture& error, int16_t step, Picture* levels) {
    // A step of 0 would make the limit below -1.
    if (step <= 0) {
        codeErrorReference(error, step, levels);
        return;
    }
    const InterQuantizer quantizer(step);
    // Inter levels are 0 exactly for |c| <= 3 * step - 1.
    const int32_t limit = std::min(3 * int32_t{step} - 1, kDeadZoneScreenLimit);
    const DctBlockKernel forward = kernels().dct->forward;
    const DctBlockKernel inverse = kernels().dct->inverse;
    const auto inDeadZone = kernels().deadZone->inDeadZone;
    // Also used to step through `levels`, which must therefore have the same width.
    const ptrdiff_t stride = error.width;
    // Whole blocks of the picture; a partial edge block is left as it is.
    for (int y = 0; y + kDctSize <= error.height; y += kDctSize) {
        for (int x = 0; x + kDctSize <= error.width; x += kDctSize) {
            int16_t* block = error.rows[y] + x;
            int16_t* shown = levels ? levels->rows[y] + x : nullptr;
            // Step 4 gives a limit of 11. The cap can only lower it, which sends more blocks
            // through the transform.
            if (inDeadZone(block, stride, limit)) {
                for (int r = 0; r < kDctSize; ++r) {
                    std::fill_n(block + r * stride, kDctSize, int16_t{0});
                    if (shown) std::fill_n(shown + r * stride, kDctSize, int16_t{128});
                }
                continue;
            }
            forward(block, stride, block, stride);
            bool anyLevel = false;
            for (int r = 0; r < kDctSize; ++r) {
                // Unlike ||, |= still evaluates its right side once anyLevel is true, so all eight
                // rows are quantized.
                anyLevel |=
                    shown ? quantizer.apply<true>(block + r * stride, shown + r * stride, kDctSize)
                          : quantizer.apply<false>(block + r * stride, nullptr, kDctSize);
            }
            // All levels 0: every reconstruction is 0, and so is its inverse transform.
            if (anyLevel) inverse(block, stride, block, stride);
        }
    }
}

}  // namespace tarnel
