#include "modes/modes.h"

namespace tarnel {

namespace {
void runDiff(const ModeJob&, FrameBank&, Surface&) {}
void runMv(const ModeJob&, FrameBank&, Surface&) {}
void runDiffMv(const ModeJob&, FrameBank&, Surface&) {}
void runCopyMv(const ModeJob&, FrameBank&, Surface&) {}
void runQuantDiff(const ModeJob&, FrameBank&, Surface&) {}
void runQuant(const ModeJob&, FrameBank&, Surface&) {}
void runMvStream(const ModeJob&, FrameBank&, Surface&) {}
void runPredStream(const ModeJob&, FrameBank&, Surface&) {}
void runStream(const ModeJob&, FrameBank&, Surface&) {}
}  // namespace

const int32_t mvdBits[33] = {};
int32_t motionVectorBits(const MotionVector*) {
    return 0;
}

bool runMode(int16_t mode, const ModeJob& job, FrameBank& bank, Surface& surface) {
    using Run = void (*)(const ModeJob&, FrameBank&, Surface&);
    static constexpr Run kRuns[] = {runDiff,  runMv,       runDiffMv,     runCopyMv, runQuantDiff,
                                    runQuant, runMvStream, runPredStream, runStream};
    if (mode < kModeDiff || mode > kModeStream) return false;
    kRuns[mode - kModeDiff](job, bank, surface);
    return true;
}

}  // namespace tarnel
