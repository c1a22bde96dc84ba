// The fixed sizes of the carried material, in one place: the canvas every picture has, the
// frames of a sequence, the block grid of every motion field and the small sequence's window.
#pragma once

#include "picture/picture.h"
#include "platform/canvas.h"

namespace tarnel {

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

// The control's two grids: 8x8 blocks over the canvas, 4x4 over the window.
inline constexpr BlockGrid kCanvasGrid{8, 0, 0, kBlockCols, kBlockRows};
inline constexpr BlockGrid kWindowGrid{4, kWindowX, kWindowY, kBlockCols, kBlockRows};

}  // namespace tarnel
