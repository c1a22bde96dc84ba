// Mode 3: the motion-compensated prediction error against the previous source frame, shifted
// to mid-grey. Mode 4: the sequence rebuilt from its first frame by block copies alone.
#include "modes/frame_loop.h"
#include "modes/runs.h"

namespace tarnel {

void runCompensatedDiff(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (i == 0) {
            if (f.source) f.work[0].assign(f.source[0]);
        } else {
            formPredictionError(f, i);
            f.work[i].addConstant(128);
        }
        finishFrame(f, i, surface, kEraseAtFirstFrame);
    }
}

void runVectorRebuild(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (f.source) {
            f.work[i].assign(f.source[i]);
            if (i > 0)
                motionCompensate(f.work[i], f.work[i - 1], f.field->frame(i), f.grid,
                                 Compensation::copy);
        }
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
