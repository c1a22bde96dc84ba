// Mode 5: the prediction error as a decoder reconstructs it, shifted to mid-grey.
// Mode 6: the decoded sequence, the reconstructed error added to the previous decoded frame.
#include "modes/mode_parts.h"
#include "modes/mode_runs.h"

namespace tarnel {

namespace {
// The prediction error of frame i, transform-coded and reconstructed in place.
void reconstructedError(const ModeFrames& f, int i, int16_t step) {
    formPredictionError(f, i);
    reconstructError(f.work[i], step, nullptr);
}
}  // namespace

void runQuantizedDiff(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (i == 0) {
            if (f.source) f.work[0].assign(f.source[0]);
        } else {
            reconstructedError(f, i, job.step);
            f.work[i].addConstant(128);
        }
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

void runQuantizedSequence(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    for (int i = 0; i < kFrameCount; ++i) {
        if (i == 0) {
            if (f.source) f.work[0].assign(f.source[0]);
        } else {
            reconstructedError(f, i, job.step);
            // Added back to the previous decoded frame, not to S[i - 1]: reconstruction errors
            // accumulate from frame to frame.
            if (f.field)
                motionCompensate(f.work[i], f.work[i - 1], f.field->frame(i), f.grid,
                                 Compensation::add);
            f.work[i].clip(0, 255, 0, 0, kCanvasWidth, kCanvasHeight);
        }
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
