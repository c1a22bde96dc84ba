// Inter quantization and reconstruction of every 8x8 coefficient block of a transformed
// picture, with the levels kept in the form the bit estimate counts.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Both quantize `coefficients` (352x288) with `step` and reconstruct them in place; when
// `levels` (352x288) is given it receives each level + 128, clipped to 0..255.

// Block by block through quantizeBlock / dequantizeBlock, the levels then shifted and clipped.
void quantizePassReference(int16_t step, Picture& coefficients, Picture* levels);
// One linear pass: the inter rules treat every block position alike, so each sample maps on
// its own; the division by 2 * step becomes an exact multiply-shift. Steps <= 0 take the
// reference.
void quantizePassFast(int16_t step, Picture& coefficients, Picture* levels);

}  // namespace tarnel
