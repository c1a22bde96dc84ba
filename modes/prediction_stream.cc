// Mode 8: the reconstructed prediction errors, labelled with the Huffman bits of their
// quantized levels (of the raw samples for frame 0).
#include "modes/frame_loop.h"
#include "modes/runs.h"
#include "modes/stream_run.h"

namespace tarnel {

void runPredictionStream(const ModeJob& job, FrameBank& bank, Surface& surface) {
    const ModeFrames f = selectFrames(job, bank);
    StreamRun run;
    for (int i = 0; i < kFrameCount; ++i) {
        int32_t bits = 0;
        Picture& w = f.work[i];
        if (i == 0) {
            if (f.source) {
                w.assign(f.source[0]);
                bits = run.frameBits(w, f.windowed);
            }
        } else {
            codeErrorFrame(f, i, job.step, CodedPicture::clippedError, &run);
            if (f.source) bits = run.levelBits(f.windowed);
        }
        writeBitsLabel(bank, i, bits);
        finishFrame(f, i, surface, kEraseAtSecondFrame);
    }
}

}  // namespace tarnel
