// The carried material, turned into constant data at build time (see tools/embed.py).
#pragma once

#include <cstddef>

#include "material/material.h"

namespace tarnel::embedded {

// Raw 8-bit luminance, 25 frames one after another; the sizes exclude the literal's
// terminating zero. Native builds only.
extern const char kClaireFrames[];
extern const size_t kClaireFramesSize;
extern const char kBasketFrames[];
extern const size_t kBasketFramesSize;

// The luminance of the photographs the sequences are rendered from, row-major. The
// WebAssembly build carries these instead of the frames.
extern const int kPortraitWidth, kPortraitHeight;
extern const char kPortrait[];
extern const int kWallWidth, kWallHeight;
extern const char kWall[];
extern const int kCatWidth, kCatHeight;
extern const char kCat[];

// The bytes of "claire" and "basket": the embedded frames, or in the WebAssembly build the
// frames rendered from the photographs on the first call (the same bytes).
DataBlock claireFrames();
DataBlock basketFrames();

extern const MotionField kClaireField;
extern const MotionField kBasketField;

}  // namespace tarnel::embedded
