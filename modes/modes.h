// The nine demonstration modes. Each processes frames 0..24 of the selected sequence, writes
// the work pictures and the target display buffer (and, for 7..9, the frame labels), and draws
// the progress display on the paint's surface. This is the modes library's public face; the
// other headers of the folder are its internals.
#pragma once

#include <cstdint>

#include "material/material.h"
#include "picture/picture.h"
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
// The share of vector k (0..1583, raster order) in that count.
int32_t vectorBitsAt(const MotionVector* frame, int k);

// ---- The frame coder the error-coding modes and the lab share ------------------------------

// The area a frame is coded over, in 8x8 transform blocks: the canvas (44 x 36) for sequences
// 1 and 2, the window (22 x 18) for sequence 3.
inline constexpr int kWindowBlockCols = kWindowWidth / kDctSize;
inline constexpr int kWindowBlockRows = kWindowHeight / kDctSize;
inline int areaBlockCols(bool windowed) {
    return windowed ? kWindowBlockCols : kCanvasWidth / kDctSize;
}
inline int areaBlockRows(bool windowed) {
    return windowed ? kWindowBlockRows : kCanvasHeight / kDctSize;
}
inline int areaBlocks(bool windowed) {
    return areaBlockCols(windowed) * areaBlockRows(windowed);
}

// What one frame's coding reads. In the open loop (the control's) the error is formed against
// S[i - 1]; in the closed loop against the previous decoded frame. Either way the
// reconstructed error is added to the previous decoded frame.
struct FrameCodingInput {
    const Picture* source;        // S[i]
    const Picture* predictFrom;   // what the error is formed against
    const Picture* addTo;         // the previous decoded frame
    const MotionVector* vectors;  // V[i], 36 x 44
    bool windowed;                // sequence 3: 4x4 vectors over the window, only it is coded
    int16_t step;
};

// What a coded block becomes in the output picture.
enum class CodedPicture {
    decoded,       // reconstruction + displaced previous decoded frame, clipped to 0..255
    shiftedError,  // reconstruction + 128, saturating
    clippedError,  // reconstruction + 128, clipped to 0..255
};

struct FrameCodingOutput {
    Picture* picture;           // 352x288; only the area is written
    Picture* levels = nullptr;  // area-sized (352x288 or 176x144): level + 128, clipped to 0..255
    int16_t* blockLevels = nullptr;  // 64 signed levels (row-major) per area block, raster order
    uint8_t* screened = nullptr;     // per area block: 1 when coded as zero without a transform
    // 256 bins, added to: how many of the area's samples show each level + 128 (clipped).
    int32_t* levelCounts = nullptr;
    // When given (352x288), receives the rows of `picture` that hold the coded area, whole.
    Picture* display = nullptr;
};

// Codes the frame's prediction error block by block over its area, with the results of the
// whole-picture passes (prediction error, forward DCT, inter quantization and reconstruction,
// inverse DCT, add-back, clip) inside the area. A block sure to quantize to zero levels is not
// transformed, and one whose levels all came out 0 skips the inverse transform.
void codeFrame(const FrameCodingInput& input, CodedPicture kind, const FrameCodingOutput& output);

}  // namespace tarnel
