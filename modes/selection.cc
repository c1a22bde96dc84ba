/*
 * Gathers the pointers and flags a mode run works on from its job and the bank.
 */
#include "modes/frame_loop.h"

namespace tarnel {

ModeFrames selectFrames(const ModeJob& job, FrameBank& bank) {
    ModeFrames frames{};
    frames.source = bank.sourceFrames(job.sequence);
    frames.field = bank.motionField(job.sequence);
    frames.windowed = job.sequence == kQcifSequence;
    frames.grid = frames.windowed ? kWindowGrid : kCanvasGrid;
    frames.work = bank.workPictures();
    DisplayBuffer* target = bank.displayBuffer(job.targetBuffer);
    // With a null target, finishFrame skips the display copy and only the work pictures are
    // written.
    frames.target = target != nullptr ? target->frames : nullptr;
    return frames;
}

}  // namespace tarnel
