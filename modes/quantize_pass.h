// Inter quantization and reconstruction of every 8x8 coefficient block of a transformed
// picture, with the levels kept in the form the bit estimate counts.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Quantizes and reconstructs `coefficients` in place with `step`; when `levels` is given it
// receives each level + 128, clipped to 0..255. Both pictures are 352x288.
using QuantizePass = void (*)(int16_t step, Picture& coefficients, Picture* levels);

// Block by block through quantizeBlock / dequantizeBlock, the levels then shifted and clipped.
void quantizePassReference(int16_t step, Picture& coefficients, Picture* levels);
// One linear pass: the inter rules treat every block position alike, so each sample maps on
// its own; the division by 2 * step becomes an exact multiply-shift. Steps <= 0 take the
// reference.
void quantizePassFast(int16_t step, Picture& coefficients, Picture* levels);

// The fast pass, or the reference when referenceKernelsOnly().
QuantizePass quantizePass();

}  // namespace tarnel
