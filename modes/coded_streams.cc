// Mode 8: the reconstructed prediction errors, labelled with the Huffman bits of their
// quantized levels (of the raw samples for frame 0).
// Mode 9: the decoded sequence, labelled with the bits of each frame's vectors plus those of
// its quantized levels. The levels are formed against the source frames, so they are those of
// mode 8 and the pictures those of mode 6.
#include "modes/frame_loop.h"
#include "modes/runs.h"
#include "modes/stream_run.h"

namespace tarnel {

namespace {
// Frame 0 as it is, every later one coded and stored as `kind`; with `vectorBits` each label
// adds the bits of the frame's vectors, frame 0's included: it is not predicted, but its
// vectors are sent all the same.
void runCodedStream(const ModeJob& job, FrameBank& bank, Surface& surface, CodedPicture kind,
                    bool vectorBits) {
    const ModeFrames f = selectFrames(job, bank);
    StreamRun run;
    int32_t bits = 0;
    if (f.source) {
        f.work[0].assign(f.source[0]);
        bits = run.frameBits(f.work[0], f.windowed);
        if (vectorBits) bits += motionVectorBits(f.field->frame(0));
    }
    writeBitsLabel(bank, 0, bits);
    finishFrame(f, 0, surface, kEraseAtSecondFrame);
    for (int i = 1; i < kFrameCount; ++i) {
        // The vectors' bits first: reading the frame's vectors brings them into cache for the
        // pass, which reads one per block.
        bits = vectorBits && f.source ? motionVectorBits(f.field->frame(i)) : 0;
        bits += codeErrorFrame(f, i, job.step, kind, &run);
        writeBitsLabel(bank, i, bits);
        drawProgress(surface, i, kEraseAtSecondFrame);
    }
}
}  // namespace

void runPredictionStream(const ModeJob& job, FrameBank& bank, Surface& surface) {
    runCodedStream(job, bank, surface, CodedPicture::clippedError, false);
}

void runFullStream(const ModeJob& job, FrameBank& bank, Surface& surface) {
    runCodedStream(job, bank, surface, CodedPicture::decoded, true);
}

}  // namespace tarnel
