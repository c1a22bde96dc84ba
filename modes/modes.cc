/*
 * Turns a mode number into a call through a table of function pointers, after a range check.
 */
#include "modes/modes.h"

#include "modes/runs.h"

namespace tarnel {

bool runMode(int16_t mode, const ModeJob& job, FrameBank& bank, Surface& surface) {
    using Run = void (*)(const ModeJob&, FrameBank&, Surface&);
    // Entries stand in mode order: mode 5 reads kRuns[4], runQuantizedDiff, so reordering them
    // changes which number starts which run.
    static constexpr Run kRuns[] = {runDiffView,      runVectorView,       runCompensatedDiff,
                                    runVectorRebuild, runQuantizedDiff,    runQuantizedSequence,
                                    runVectorStream,  runPredictionStream, runFullStream};
    if (mode < kModeDiff || mode > kModeStream) return false;
    kRuns[mode - kModeDiff](job, bank, surface);
    return true;
}

}  // namespace tarnel
