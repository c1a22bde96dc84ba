/*
 * Walks a coefficient picture in 8x8 blocks, copying each into a local array, quantizing and
 * reconstructing it there and copying it back.
 */
#include "modes/quantize_pass.h"

#include <cstring>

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
}  // namespace

void quantizePassReference(int16_t step, Picture& coefficients, Picture* levels) {
    int16_t block[kDctBlockSamples];
    // Only whole blocks are visited: with a height of 20, y takes 0 and 8, and rows 16..19 keep
    // their coefficients.
    for (int y = 0; y + kDctSize <= coefficients.height; y += kDctSize) {
        for (int x = 0; x + kDctSize <= coefficients.width; x += kDctSize) {
            gatherBlock(coefficients, x, y, block);
            quantizeBlock(step, BlockCoding::inter, block);
            // Must sit between the two calls: block holds levels only until dequantizeBlock
            // overwrites them.
            if (levels) scatterBlock(block, x, y, *levels);
            dequantizeBlock(step, BlockCoding::inter, block);
            scatterBlock(block, x, y, coefficients);
        }
    }
    // A level of -130 becomes -2, then 0.
    if (levels) {
        levels->addConstant(128);
        levels->clip(0, 255, 0, 0, int16_t(levels->width), int16_t(levels->height));
    }
}

}  // namespace tarnel
