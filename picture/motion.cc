// Block-wise motion compensation over a 36 x 44 grid of blocks.
#include <algorithm>

#include "picture/kernels.h"

namespace tarnel {

namespace {

// A block whose reference reaches outside the reference picture: every position is clamped
// to the nearest edge sample. Rare, so one sample at a time.
void compensateEdgeBlock(int16_t* const* dstRows, int64_t x0, int64_t y0, const Picture& ref,
                         int64_t rx, int64_t ry, int size, Compensation kind) {
    for (int r = 0; r < size; ++r) {
        int16_t* d = dstRows[y0 + r] + x0;
        const int16_t* p = ref.rows[std::clamp<int64_t>(ry + r, 0, ref.height - 1)];
        for (int c = 0; c < size; ++c) {
            const int16_t s = p[std::clamp<int64_t>(rx + c, 0, ref.width - 1)];
            switch (kind) {
                case Compensation::subtract:
                    d[c] = int16_t(d[c] - s);
                    break;
                case Compensation::copy:
                    d[c] = s;
                    break;
                case Compensation::add:
                    d[c] = int16_t(d[c] + s);
                    break;
            }
        }
    }
}

}  // namespace

void motionCompensateWith(const PictureKernels& kernels, Picture& destination,
                          const Picture& reference, const MotionVector* vectors,
                          const BlockGrid& grid, Compensation kind) {
    const int size = grid.size;
    for (int by = 0; by < kBlockRows; ++by) {
        for (int bx = 0; bx < kBlockCols; ++bx) {
            const MotionVector v = *vectors++;
            const int64_t x0 = grid.originX + int64_t(size) * bx;
            const int64_t y0 = grid.originY + int64_t(size) * by;
            const int64_t rx = x0 + v.dx;
            const int64_t ry = y0 + v.dy;
            // One test per block: inside, the kernel runs on plain row pointers.
            if (rx >= 0 && ry >= 0 && rx + size <= reference.width &&
                ry + size <= reference.height) {
                kernels.compensateBlock(destination.rows[y0] + x0, destination.width,
                                        reference.rows[ry] + rx, reference.width, size, kind);
            } else {
                compensateEdgeBlock(destination.rows, x0, y0, reference, rx, ry, size, kind);
            }
        }
    }
}

void motionCompensate(Picture& destination, const Picture& reference, const MotionVector* vectors,
                      const BlockGrid& grid, Compensation kind) {
    motionCompensateWith(pictureKernels(), destination, reference, vectors, grid, kind);
}

}  // namespace tarnel
