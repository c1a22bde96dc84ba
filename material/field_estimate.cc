// Motion fields of whole carried sequences, made and judged with the block search.
#include <cstring>

#include "material/material.h"

namespace tarnel {
namespace {

// The cast comes first so that the whole product is computed in size_t. Frame 2 of 352 x 288
// starts at byte 202,752.
const uint8_t* frameAt(const uint8_t* frames, int width, int height, int f) {
    return frames + static_cast<size_t>(f) * width * height;
}

}  // namespace

// Each frame is searched against the source frame just before it, so the frames must be in display
// order. The work of the separate searches is summed.
SearchWork estimateSequenceMotion(const uint8_t* frames, int width, int height,
                                  const MotionSearch& search, MotionField& field) {
    // Frame 0 has no predecessor to search, and the caller's field may hold old vectors.
    std::memset(field.vectors[0], 0, sizeof field.vectors[0]);
    SearchWork work;
    for (int f = 1; f < kFrameCount; ++f) {
        const LumaPlane current{frameAt(frames, width, height, f), width, height, width};
        const LumaPlane reference{frameAt(frames, width, height, f - 1), width, height, width};
        work += estimateFrameMotion(current, reference, search, &field.vectors[f][0][0]);
    }
    return work;
}

// Compares each block twice with the same reference frame, once in place and once displaced by its
// vector, so the two totals differ only through the vectors.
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
                // Offset of the block's top-left sample: row 2, column 3 of 8x8 blocks at width
                // 352 gives 2 * 8 * 352 + 24 = 5,656.
                const ptrdiff_t at =
                    static_cast<ptrdiff_t>(by) * blockSize * width + bx * blockSize;
                const uint32_t zero = sad(current + at, width, reference + at, width);
                // Nothing is clipped here: vector (-8, -4) at width 352 simply reads 1,416 samples
                // earlier.
                const uint32_t moved =
                    sad(current + at, width, reference + at + v.dy * width + v.dx, width);
                cost.withZero += zero;
                cost.withVectors += moved;
                // A zero vector always counts as equal. The three counts add up to 24 * 36 * 44 =
                // 38,016.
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
