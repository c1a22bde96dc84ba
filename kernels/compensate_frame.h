// The frame loop behind every motion-compensation kernel. Internal to the kernels library.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// One destination sample d with its reference sample p, in wrapping 16-bit arithmetic (the
// conversion to int16_t keeps the low 16 bits).
inline int16_t compensateSample(Compensation kind, int16_t d, int16_t p) {
    switch (kind) {
        case Compensation::subtract:
            return int16_t(d - p);
        case Compensation::copy:
            return p;
        case Compensation::add:
            return int16_t(d + p);
    }
    return d;
}

// One block whose reference reaches outside the reference picture: every position is clamped
// to the nearest edge sample. (x0, y0) is the block in the destination, (rx, ry) its reference.
void compensateEdgeBlock(Picture& destination, int64_t x0, int64_t y0, const Picture& reference,
                         int64_t rx, int64_t ry, int size, Compensation kind);

// Visits the grid's blocks in raster order, each with the next vector. A block whose
// reference lies inside the reference picture (one test per block) goes to
// block(dst, dstStride, ref, refStride) on plain row pointers; the rare others to the edge loop.
template <class Block>
void compensateFrame(Picture& destination, const Picture& reference, const MotionVector* vectors,
                     const BlockGrid& grid, Compensation kind, Block block) {
    const int size = grid.size;
    for (int by = 0; by < grid.rows; ++by) {
        const int64_t y0 = grid.originY + int64_t(size) * by;
        for (int bx = 0; bx < grid.cols; ++bx) {
            const MotionVector v = *vectors++;
            const int64_t x0 = grid.originX + int64_t(size) * bx;
            const int64_t rx = x0 + v.dx;
            const int64_t ry = y0 + v.dy;
            if (rx >= 0 && ry >= 0 && rx + size <= reference.width &&
                ry + size <= reference.height) {
                block(destination.rows[y0] + x0, ptrdiff_t(destination.width),
                      reference.rows[ry] + rx, ptrdiff_t(reference.width));
            } else {
                compensateEdgeBlock(destination, x0, y0, reference, rx, ry, size, kind);
            }
        }
    }
}

}  // namespace tarnel
