// Mode 7: each frame with its vectors drawn, labelled with the bits of its vectors.
#include "modes/frame_loop.h"
#include "modes/runs.h"

namespace tarnel {

void runVectorStream(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        int32_t bits = 0;
        if (f.source) {
            f.work[i].assign(f.source[i]);
            drawVectors(f.work[i], f.field->frame(i), f.grid);
            bits = motionVectorBits(f.field->frame(i));
        }
        writeBitsLabel(bank, i, bits);
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
