// The carried material, turned into constant data at build time (see tools/embed.py).
#pragma once

#include <cstddef>

#include "material/material.h"

namespace tarnel::embedded {

// Raw 8-bit luminance, 25 frames one after another; the sizes exclude the literal's
// terminating zero.
extern const char kClaireFrames[];
extern const size_t kClaireFramesSize;
extern const char kBasketFrames[];
extern const size_t kBasketFramesSize;

extern const MotionField kClaireField;
extern const MotionField kBasketField;

}  // namespace tarnel::embedded
