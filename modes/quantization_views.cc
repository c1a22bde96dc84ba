// Mode 5: the prediction error as a decoder reconstructs it, shifted to mid-grey.
// Mode 6: the decoded sequence, the reconstructed error added to the previous decoded frame.
#include "modes/frame_loop.h"
#include "modes/runs.h"
#include "modes/stream_run.h"

namespace tarnel {

namespace {
void runQuantized(const ModeJob& job, FrameBank& bank, Surface& surface, CodedPicture kind) {
    const ModeFrames f = selectFrames(job, bank);
    if (f.source) f.work[0].assign(f.source[0]);
    finishFrame(f, 0, surface, kEraseAtSecondFrame);
    for (int i = 1; i < kFrameCount; ++i) {
        codeErrorFrame(f, i, job.step, kind, nullptr);
        drawProgress(surface, i, kEraseAtSecondFrame);
    }
}
}  // namespace

void runQuantizedDiff(const ModeJob& job, FrameBank& bank, Surface& surface) {
    runQuantized(job, bank, surface, CodedPicture::shiftedError);
}

// Added back to the previous decoded frame, not to S[i - 1]: reconstruction errors accumulate
// from frame to frame.
void runQuantizedSequence(const ModeJob& job, FrameBank& bank, Surface& surface) {
    runQuantized(job, bank, surface, CodedPicture::decoded);
}

}  // namespace tarnel
