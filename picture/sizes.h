// The fixed sizes of the carried test material, in one place.
#pragma once

#include <cstddef>

namespace tarnel {

// Every picture of the system is one 352x288 canvas.
inline constexpr int kCanvasWidth = 352;
inline constexpr int kCanvasHeight = 288;
inline constexpr int kCanvasSamples = kCanvasWidth * kCanvasHeight;  // 101,376

// Every sequence has 25 frames.
inline constexpr int kFrameCount = 25;

// Every motion field and block grid has 36 rows of 44 blocks per frame.
inline constexpr int kBlockRows = 36;
inline constexpr int kBlockCols = 44;
inline constexpr int kBlocksPerFrame = kBlockRows * kBlockCols;  // 1,584

// The small sequence sits in a 176x144 window in the middle of the canvas.
inline constexpr int kWindowX = 88;
inline constexpr int kWindowY = 72;
inline constexpr int kWindowWidth = 176;
inline constexpr int kWindowHeight = 144;
inline constexpr int kWindowSamples = kWindowWidth * kWindowHeight;  // 25,344

// Transform blocks are 8x8.
inline constexpr int kDctSize = 8;
inline constexpr int kDctBlockSamples = kDctSize * kDctSize;

}  // namespace tarnel
