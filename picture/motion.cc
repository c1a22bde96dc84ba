// Block-wise motion compensation over a 36 x 44 grid of blocks.
#include <algorithm>

#include "picture/compensate_frame.h"
#include "picture/kernels.h"

namespace tarnel {

// Each row is clamped to the reference's rows; its columns fall into three runs: left of the
// reference (its first sample), inside, and right of it (its last sample).
void compensateEdgeBlock(Picture& destination, int64_t x0, int64_t y0, const Picture& reference,
                         int64_t rx, int64_t ry, int size, Compensation kind) {
    const int left = int(std::clamp<int64_t>(-rx, 0, size));
    const int right = int(std::clamp<int64_t>(reference.width - rx, left, size));
    for (int r = 0; r < size; ++r) {
        int16_t* d = destination.rows[y0 + r] + x0;
        const int16_t* p = reference.rows[std::clamp<int64_t>(ry + r, 0, reference.height - 1)];
        int c = 0;
        for (; c < left; ++c) d[c] = compensateSample(kind, d[c], p[0]);
        for (; c < right; ++c) d[c] = compensateSample(kind, d[c], p[rx + c]);
        for (; c < size; ++c) d[c] = compensateSample(kind, d[c], p[reference.width - 1]);
    }
}

void motionCompensate(Picture& destination, const Picture& reference, const MotionVector* vectors,
                      const BlockGrid& grid, Compensation kind) {
    pictureKernels().compensate(destination, reference, vectors, grid, kind);
}

}  // namespace tarnel
