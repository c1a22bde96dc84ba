// Transform coding of a prediction error as a decoder reconstructs it: forward DCT, inter
// quantization and reconstruction of every 8x8 block, inverse DCT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Codes the whole 8x8 blocks of `error` with `step`, reconstructed in place (a partial edge
// block stays as it is); when `levels` (of the same size) is given it receives each level
// + 128, clipped to 0..255.
using ErrorCoder = void (*)(Picture& error, int16_t step, Picture* levels);

// Whole-picture passes: forward transform, the block-wise reference quantize pass, inverse.
void codeErrorReference(Picture& error, int16_t step, Picture* levels);
// Block by block, the same results: a block sure to quantize to zero levels is written as
// zeros without being transformed, and one whose levels all came out 0 skips the inverse
// transform (it is already all zero). Steps <= 0 take the reference.
void codeErrorFast(Picture& error, int16_t step, Picture* levels);

}  // namespace tarnel
