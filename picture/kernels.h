// The sample kernels behind the picture operations, gathered in tables so that the plain
// reference and the vectorized path can be chosen at run time and checked against each other.
// Internal to the picture library, its tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

struct PictureKernels {
    // Linear runs of count >= 0 samples; any count, no alignment required.
    void (*copy)(int16_t* dst, const int16_t* src, int32_t count);
    void (*fill)(int16_t* dst, int32_t count, int16_t value);
    void (*addConstant)(int16_t* dst, int32_t count, int16_t value);      // saturating
    void (*subtract)(int16_t* dst, const int16_t* other, int32_t count);  // saturating
    // dst[i] = src[i] < low ? low : src[i] > high ? high : src[i]; src may equal dst.
    void (*clip)(int16_t* dst, const int16_t* src, int32_t count, int16_t low, int16_t high);
    // motionCompensate: wrapping 16-bit arithmetic, edge extension outside the reference.
    void (*compensate)(Picture& destination, const Picture& reference, const MotionVector* vectors,
                       const BlockGrid& grid, Compensation kind);
};

const PictureKernels& pictureReferenceKernels();
// The vectorized kernels where this build has them (SSE2, also under WebAssembly SIMD),
// otherwise the reference ones.
const PictureKernels& pictureFastKernels();
// The table the picture operations use: the reference one when referenceKernelsOnly().
const PictureKernels& pictureKernels();

}  // namespace tarnel
