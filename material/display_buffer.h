// A display buffer: the frames a mode or a set-sequence request leaves for presentation, with
// the play position and timing that go with them. The control holds two; presentation sees
// nothing else of the material.
#pragma once

#include <cstdint>

#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel {

inline constexpr int kDisplayBufferCount = 2;
// A buffer number that names no display buffer.
inline constexpr int16_t kNoBuffer = -1;
// The target-buffer values that select a display buffer.
constexpr bool isDisplayBuffer(int target) {
    return target >= 0 && target < kDisplayBufferCount;
}

struct BufferTiming {
    int32_t frameCount = kFrameCount;  // frames a set-sequence request copies
    int32_t frameRate = 25;            // playback speed, frames per second
};

struct DisplayBuffer {
    Picture frames[kFrameCount];
    int32_t position = 0;  // 0 ... 24, where stepping plays from
    BufferTiming timing;
};

inline constexpr int kLabelBytes = 256;  // 255 characters and a terminating zero
using FrameLabels = char[kFrameCount][kLabelBytes];

}  // namespace tarnel
