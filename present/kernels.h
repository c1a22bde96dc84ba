// The sample-to-pixel kernel behind the screen-image conversions, in tables so that the plain
// reference and the vectorized path can be chosen at run time and checked against each other.
// Internal to the presentation library, its tests and benchmarks.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

struct PresentKernels {
    const char* name;
    // count >= 0 samples to count pixels B, G, R, 0 with B = G = R = the low 8 bits of the
    // sample; any count, no alignment required.
    void (*greyRun)(uint8_t* dst, const int16_t* src, int32_t count);
};

const PresentKernels& presentReferenceKernels();
// The vectorized kernel where this build has it (SSE2, also under WebAssembly SIMD),
// otherwise the reference one.
const PresentKernels& presentFastKernels();
// The table the conversions use: the reference one when referenceKernelsOnly().
const PresentKernels& presentKernels();

// convertCanvas / convertWindow with an explicit kernel table. `picture` is a 352x288 canvas.
void convertCanvasWith(const PresentKernels& kernels, const Picture& picture, uint8_t* image);
void convertWindowWith(const PresentKernels& kernels, const Picture& picture, uint8_t* image);

}  // namespace tarnel
