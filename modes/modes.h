// The nine demonstration modes. Each processes frames 0..24 of the selected sequence, writes
// the work pictures and the target display buffer (and, for 7..9, the frame labels), and draws
// the progress display on the paint's surface.
#pragma once

#include <cstdint>

#include "material/material.h"
#include "platform/platform.h"

namespace tarnel {

inline constexpr int16_t kModeDiff = 1;
inline constexpr int16_t kModeMv = 2;
inline constexpr int16_t kModeDiffMv = 3;
inline constexpr int16_t kModeCopyMv = 4;
inline constexpr int16_t kModeQuantDiff = 5;
inline constexpr int16_t kModeQuant = 6;
inline constexpr int16_t kModeMvStream = 7;
inline constexpr int16_t kModePredStream = 8;
inline constexpr int16_t kModeStream = 9;

// What a mode reads of the control's request state.
struct ModeJob {
    int16_t sequence;      // 1..3; other values select no frames and no field
    int16_t step;          // quantizer step of modes 5, 6, 8, 9
    int16_t targetBuffer;  // 0 or 1; other values copy to no display buffer
};

// Runs mode 1..9 and returns true; any other number runs nothing and returns false.
// The caller then clears its requested mode, and turns labels on for modes 7..9.
bool runMode(int16_t mode, const ModeJob& job, FrameBank& bank, Surface& surface);
inline bool modeWritesLabels(int16_t mode) {
    return mode >= kModeMvStream && mode <= kModeStream;
}

// Bits of one motion-vector difference component, by its absolute value 0..32.
extern const int32_t mvdBits[33];
// Bits of one frame's 1,584 vectors, each coded as its difference from the previous vector of
// the frame (the prediction carries across rows).
int32_t motionVectorBits(const MotionVector* frame);

}  // namespace tarnel
