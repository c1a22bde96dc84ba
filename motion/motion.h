// Block motion estimation over 8-bit luminance planes of any size, and the sum of absolute
// differences it minimises. Used at run time on any frames and by the material generator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

struct LumaPlane {
    const uint8_t* samples;
    int width;
    int height;
    ptrdiff_t stride;
};

struct MotionSearch {
    int blockSize;  // 4 or 8
    int range;      // components -range ... range-1, 1 ... 16
};

// Blocks of `blockSize` tile the plane from its top-left corner: width / blockSize columns by
// height / blockSize rows (a partial block at the right or bottom edge is not searched).
int searchBlockCols(const LumaPlane& plane, const MotionSearch& search);
int searchBlockRows(const LumaPlane& plane, const MotionSearch& search);

// Full search: the vectors of every block of `current` with respect to `reference` (same
// size), in raster order, searchBlockCols x searchBlockRows of them. Each vector keeps its
// referenced block inside the plane and has the least sum of absolute differences; ties go to
// the shorter vector (dx*dx + dy*dy), then to the first in raster order of (dy, dx).
void estimateFrameMotion(const LumaPlane& current, const LumaPlane& reference,
                         const MotionSearch& search, MotionVector* vectors);

// Sum of absolute differences of two square blocks of 8-bit samples; the result is at most
// 64 * 255.
using SadKernel = uint32_t (*)(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b,
                               ptrdiff_t bStride);
// The kernel for blocks of `size` (4 or 8), honouring referenceKernelsOnly().
SadKernel sadKernel(int size);

}  // namespace tarnel
