// The control's canvas: the 352x288 window it paints, and so the size of every picture of its
// material and of the screen image a paint copies.
#pragma once

namespace tarnel {

inline constexpr int kCanvasWidth = 352;
inline constexpr int kCanvasHeight = 288;
inline constexpr int kCanvasSamples = kCanvasWidth * kCanvasHeight;  // 101,376

}  // namespace tarnel
