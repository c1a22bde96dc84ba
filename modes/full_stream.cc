// Mode 9: the decoded sequence, labelled with the bits of each frame's vectors plus those of
// its quantized levels. The levels are formed against the source frames, so they are those of
// mode 8 and the pictures those of mode 6.
#include "modes/frame_loop.h"
#include "modes/runs.h"
#include "modes/stream_run.h"

namespace tarnel {

void runFullStream(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    StreamRun run;
    for (int i = 0; i < kFrameCount; ++i) {
        int32_t bits = 0;
        Picture& w = f.work[i];
        if (i == 0) {
            if (f.source) {
                w.assign(f.source[0]);
                // Frame 0 is not predicted, but its vectors are sent all the same.
                bits = motionVectorBits(f.field->frame(0)) + run.frameBits(w, f.windowed);
            }
        } else {
            codeErrorFrame(f, i, job.step, CodedPicture::decoded, &run);
            if (f.source) bits = motionVectorBits(f.field->frame(i)) + run.levelBits(f.windowed);
        }
        writeBitsLabel(bank, i, bits);
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
