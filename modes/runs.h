// The nine mode runs behind runMode, one per mode number. Internal to the modes library.
#pragma once

#include "material/material.h"
#include "modes/modes.h"
#include "platform/platform.h"

namespace tarnel {

// Declares the runs that runMode reaches through its table of function pointers, so they must keep
// one signature: job, bank and surface by reference, no result.
void runDiffView(const ModeJob& job, FrameBank& bank, Surface& surface);           // 1
void runVectorView(const ModeJob& job, FrameBank& bank, Surface& surface);         // 2
void runCompensatedDiff(const ModeJob& job, FrameBank& bank, Surface& surface);    // 3
void runVectorRebuild(const ModeJob& job, FrameBank& bank, Surface& surface);      // 4
// Modes 5 and 6 share one loop and differ in the CodedPicture passed: shiftedError here, decoded
// for 6.
void runQuantizedDiff(const ModeJob& job, FrameBank& bank, Surface& surface);      // 5
void runQuantizedSequence(const ModeJob& job, FrameBank& bank, Surface& surface);  // 6
void runVectorStream(const ModeJob& job, FrameBank& bank, Surface& surface);       // 7
// Frames after the first are labelled from their levels alone, where mode 9 adds the vector bits.
void runPredictionStream(const ModeJob& job, FrameBank& bank, Surface& surface);   // 8
void runFullStream(const ModeJob& job, FrameBank& bank, Surface& surface);         // 9

}  // namespace tarnel
