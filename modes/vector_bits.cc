// Cost of the motion vectors of a frame and their drawing as lines.
#include "modes/frame_loop.h"

namespace tarnel {

// Rises to 13 bits at 16 and falls again towards 32.
const int32_t mvdBits[33] = {1,  4,  7,  8,  10, 10, 11, 11, 11, 11, 11, 11, 11, 12, 12, 12, 13,
                             12, 12, 12, 11, 11, 11, 11, 11, 11, 11, 10, 10, 8,  7,  4,  3};

namespace {
// Built-in fields keep components in -16..15, so differences stay within 31; a larger
// difference of a hand-made field is charged as 32 rather than read past the table.
// |value - prediction| is formed in unsigned 32-bit arithmetic, exact for any two int32s.
int32_t componentBits(int32_t value, int32_t prediction) {
    const uint32_t v = static_cast<uint32_t>(value), p = static_cast<uint32_t>(prediction);
    const uint32_t difference = value >= prediction ? v - p : p - v;
    return mvdBits[difference > 32 ? 32 : difference];
}
}  // namespace

int32_t motionVectorBits(const MotionVector* frame) {
    // One prediction for the whole frame: the first block of a row is predicted from the last
    // block of the row above.
    int32_t bits = 0;
    MotionVector prediction{0, 0};
    for (int k = 0; k < kBlocksPerFrame; ++k) {
        bits +=
            componentBits(frame[k].dx, prediction.dx) + componentBits(frame[k].dy, prediction.dy);
        prediction = frame[k];
    }
    return bits;
}

int32_t vectorBitsAt(const MotionVector* frame, int k) {
    const MotionVector prediction = k > 0 ? frame[k - 1] : MotionVector{0, 0};
    return componentBits(frame[k].dx, prediction.dx) + componentBits(frame[k].dy, prediction.dy);
}

void drawVectors(Picture& picture, const MotionVector* vectors, const BlockGrid& grid) {
    const int half = grid.size / 2;
    for (int by = 0; by < kBlockRows; ++by) {
        const int32_t cy = grid.originY + grid.size * by + half;
        for (int bx = 0; bx < kBlockCols; ++bx, ++vectors) {
            const int32_t cx = grid.originX + grid.size * bx + half;
            picture.drawLine(cx, cy, cx + vectors->dx, cy + vectors->dy, 255);
        }
    }
}

}  // namespace tarnel
