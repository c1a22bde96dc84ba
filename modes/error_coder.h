// Transform coding of a prediction error as a decoder reconstructs it: forward DCT, inter
// quantization and reconstruction of every 8x8 block, inverse DCT.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// Codes the 352x288 `error` with `step`, reconstructed in place; when `levels` (352x288) is
// given it receives each level + 128, clipped to 0..255.
using ErrorCoder = void (*)(Picture& error, int16_t step, Picture* levels);

// Whole-picture passes: forward transform, the block-wise reference quantize pass, inverse.
void codeErrorReference(Picture& error, int16_t step, Picture* levels);
// Block by block, the same results: a block sure to quantize to zero levels is written as
// zeros without being transformed, and one whose levels all came out 0 skips the inverse
// transform (it is already all zero). Steps <= 0 take the reference.
void codeErrorFast(Picture& error, int16_t step, Picture* levels);

// The fast coder, or the reference when referenceKernelsOnly().
ErrorCoder errorCoder();

// Largest dead-zone limit the screen takes: 16 squares of limit + 1 stay below 2^31.
inline constexpr int32_t kDeadZoneScreenLimit = 11584;

// True when the 8x8 block at `block` (row stride in samples) has a Euclidean norm of at most
// `limit` (0..kDeadZoneScreenLimit). The transform is orthonormal, so then no coefficient is
// larger than `limit` either; the float butterfly's rounding adds far less than 0.5 at these
// magnitudes (below 2^17 throughout), so the rounded |c| <= limit too. With
// limit = 3 * step - 1 every inter level of the block is 0.
bool blockInDeadZone(const int16_t* block, ptrdiff_t stride, int32_t limit);
// The same sum of squares, plainly in 64 bits.
bool blockInDeadZoneReference(const int16_t* block, ptrdiff_t stride, int32_t limit);

}  // namespace tarnel
