// Exhaustive block matching: every candidate vector whose referenced block lies inside the
// plane is tried, so the result depends only on the samples, never on a search order heuristic.
#include <algorithm>

#include "motion/motion.h"

namespace tarnel {

int searchBlockCols(const LumaPlane& plane, const MotionSearch& search) {
    return plane.width / search.blockSize;
}

int searchBlockRows(const LumaPlane& plane, const MotionSearch& search) {
    return plane.height / search.blockSize;
}

void estimateFrameMotion(const LumaPlane& current, const LumaPlane& reference,
                         const MotionSearch& search, MotionVector* vectors) {
    const SadKernel sad = sadKernel(search.blockSize);
    const int b = search.blockSize;
    const int r = search.range;
    const int rows = searchBlockRows(current, search);
    const int cols = searchBlockCols(current, search);
    for (int by = 0; by < rows; ++by) {
        for (int bx = 0; bx < cols; ++bx) {
            const int x0 = bx * b;
            const int y0 = by * b;
            const uint8_t* block = current.samples + y0 * current.stride + x0;
            // Candidates keep the referenced block inside the plane.
            const int dyLow = std::max(-r, -y0);
            const int dyHigh = std::min(r - 1, reference.height - b - y0);
            const int dxLow = std::max(-r, -x0);
            const int dxHigh = std::min(r - 1, reference.width - b - x0);
            MotionVector best{0, 0};
            uint32_t bestSad = UINT32_MAX;
            int bestLength = 0;
            for (int dy = dyLow; dy <= dyHigh; ++dy) {
                const uint8_t* row = reference.samples + (y0 + dy) * reference.stride + x0;
                for (int dx = dxLow; dx <= dxHigh; ++dx) {
                    const uint32_t cost = sad(block, current.stride, row + dx, reference.stride);
                    if (cost > bestSad) continue;
                    const int length = dx * dx + dy * dy;
                    // Raster order breaks the remaining ties: an equal candidate found later
                    // never replaces the earlier one.
                    if (cost < bestSad || length < bestLength) {
                        best = {dx, dy};
                        bestSad = cost;
                        bestLength = length;
                    }
                }
            }
            *vectors++ = best;
        }
    }
}

}  // namespace tarnel
