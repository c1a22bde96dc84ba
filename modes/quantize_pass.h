// Inter quantization and reconstruction of every 8x8 coefficient block of a transformed
// picture, with the levels kept in the form the bit estimate counts.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Quantizes the whole 8x8 blocks of `coefficients` with `step` and reconstructs them in place,
// block by block through quantizeBlock / dequantizeBlock; when `levels` (of the same size) is
// given it receives each level + 128, clipped to 0..255.
void quantizePassReference(int16_t step, Picture& coefficients, Picture* levels);

}  // namespace tarnel
