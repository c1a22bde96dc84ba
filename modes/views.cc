// Mode 1: plain frame differences shifted to mid-grey. Mode 2: each frame with its vectors.
#include "modes/frame_loop.h"
#include "modes/runs.h"

namespace tarnel {

void runDiffView(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (f.source) {
            f.work[i].assign(f.source[i]);
            // Frame 0 has no predecessor and stays a plain copy. Later frames subtract the source
            // picture, not the work picture already changed, so equal samples show as 128 and a
            // change from 100 to 90 shows as 118.
            if (i > 0) f.work[i].subtract(&f.source[i - 1]).addConstant(128);
        }
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

void runVectorView(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (f.source) {
            f.work[i].assign(f.source[i]);
            drawVectors(f.work[i], f.field->frame(i), f.grid);
        }
        // Runs for every index, even when there is no source.
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
