// Transform coding: Picture::forwardDct / inverseDct over the chosen block kernels (see
// kernels/kernels.h), and the uniform quantizer with its reconstruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Quantizer on 64 coefficients in row-major block order, in place. intra == 1 selects the
// intra rules, any other value the inter rules; step 0 leaves the block unchanged.
void quantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);
void dequantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);

}  // namespace tarnel
