// Exhaustive block matching: every candidate vector whose referenced block lies inside the
// plane is tried, so the result depends only on the samples, never on a search order heuristic.
#include <algorithm>
#include <cstring>

#include "material/material.h"
#include "material/sad.h"

namespace tarnel {
namespace {

// Frames lie back to back without padding, so frame 2 of a 176x144 sequence starts at byte 50,688.
// The cast makes the whole product a size_t.
const uint8_t* frameAt(const uint8_t* frames, int width, int height, int f) {
    return frames + static_cast<size_t>(f) * width * height;
}

}  // namespace

// Writes kBlockRows * kBlockCols vectors in raster order, each the offset from a block in current
// to its best match in reference. The block grid must fit inside both planes: candidates are
// clipped here, the blocks themselves are not.
void estimateFrameMotion(const LumaPlane& current, const LumaPlane& reference,
                         const MotionSearch& search, MotionVector* vectors) {
    const SadKernel sad = sadKernel(search.blockSize);
    const int b = search.blockSize;
    const int r = search.range;
    for (int by = 0; by < kBlockRows; ++by) {
        for (int bx = 0; bx < kBlockCols; ++bx) {
            const int x0 = bx * b;
            const int y0 = by * b;
            const uint8_t* block = current.samples + y0 * current.stride + x0;
            // Candidates keep the referenced block inside the plane.
            const int dyLow = std::max(-r, -y0);
            // The range is lopsided, -r ... r - 1. With r = 16, 8x8 blocks and a width of 352, the
            // leftmost block tries dx 0 ... 15 and the rightmost, at x0 = 344, tries -16 ... 0.
            const int dyHigh = std::min(r - 1, reference.height - b - y0);
            const int dxLow = std::max(-r, -x0);
            const int dxHigh = std::min(r - 1, reference.width - b - x0);
            MotionVector best{0, 0};
            // Above any real SAD, so the first candidate is taken whatever its length.
            uint32_t bestSad = UINT32_MAX;
            int bestLength = 0;
            for (int dy = dyLow; dy <= dyHigh; ++dy) {
                const uint8_t* row = reference.samples + (y0 + dy) * reference.stride + x0;
                for (int dx = dxLow; dx <= dxHigh; ++dx) {
                    const uint32_t cost = sad(block, current.stride, row + dx, reference.stride);
                    if (cost > bestSad) continue;
                    // The squared length is enough to compare: at equal cost (1, 1) with 2 beats
                    // (-2, 0) with 4, so a flat area settles on the zero vector.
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

void estimateSequenceMotion(const uint8_t* frames, int width, int height,
                            const MotionSearch& search, MotionField& field) {
    // Frame 0 has no predecessor to search, so its vectors are zero.
    std::memset(field.vectors[0], 0, sizeof field.vectors[0]);
    for (int f = 1; f < kFrameCount; ++f) {
        const LumaPlane current{frameAt(frames, width, height, f), width, height, width};
        const LumaPlane reference{frameAt(frames, width, height, f - 1), width, height, width};
        estimateFrameMotion(current, reference, search, &field.vectors[f][0][0]);
    }
}

FieldCost measureField(const uint8_t* frames, int width, int height, int blockSize,
                       const MotionField& field) {
    const SadKernel sad = sadKernel(blockSize);
    FieldCost cost;
    for (int f = 1; f < kFrameCount; ++f) {
        const uint8_t* current = frameAt(frames, width, height, f);
        const uint8_t* reference = frameAt(frames, width, height, f - 1);
        for (int by = 0; by < kBlockRows; ++by) {
            for (int bx = 0; bx < kBlockCols; ++bx) {
                const MotionVector v = field.vectors[f][by][bx];
                // Signed, because a vector can lead backwards: with 4x4 blocks and width 176,
                // block row 1, column 2 starts at 712 and vector (-1, -1) leads to 535. Nothing is
                // clipped here, so the field must fit this block size and plane.
                const ptrdiff_t at =
                    static_cast<ptrdiff_t>(by) * blockSize * width + bx * blockSize;
                const uint32_t zero = sad(current + at, width, reference + at, width);
                const uint32_t moved =
                    sad(current + at, width, reference + at + v.dy * width + v.dx, width);
                cost.withZero += zero;
                cost.withVectors += moved;
                // A field searched over the same frames and block size, with a range of at least
                // 1, adds nothing to worse, since the zero vector was among its candidates.
                if (moved < zero)
                    ++cost.better;
                else if (moved > zero)
                    ++cost.worse;
                else
                    ++cost.equal;
            }
        }
    }
    return cost;
}

}  // namespace tarnel
