// The block-wise coder of one frame's prediction error: each 8x8 block is formed from S[i] and
// its displaced reference, screened, transformed, quantized, counted, reconstructed onto the
// displaced previous decoded frame and stored while it is in cache. Internal to the modes
// library and the lab; the public declarations are in modes/modes.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "modes/modes.h"
#include "picture/picture.h"

namespace tarnel {

// The top-left corner of 8x8 block (bx, by) of a frame's coded area, in canvas samples.
inline int areaBlockX(bool windowed, int bx) {
    return (windowed ? kWindowX : 0) + kDctSize * bx;
}
inline int areaBlockY(bool windowed, int by) {
    return (windowed ? kWindowY : 0) + kDctSize * by;
}

// The size x size block at (x0, y0) displaced by v, read from `reference` with positions outside
// it clamped to the nearest edge sample, into `out` (row stride kDctSize).
void gatherDisplaced(const Picture& reference, int x0, int y0, MotionVector v, int size,
                     int16_t* out);

// The prediction of the 8x8 transform block at (x, y): one vector of an 8x8 grid, or the four
// vectors of a 4x4 grid in raster order, each displacing its own part.
void predictBlock(const Picture& reference, const MotionVector* vectors, const BlockGrid& grid,
                  int x, int y, int16_t* out);

}  // namespace tarnel
