// The frame loop every mode run shares: its selection of sources, field, grid and target, the
// per-frame output (display copy, labels, progress display), the vector lines, and the
// transform-quantize-reconstruct pass of a prediction error. Internal to the modes library (its
// tests and benchmarks look inside); the public declarations are in modes/modes.h.
#pragma once

#include <cstdint>

#include "material/material.h"
#include "modes/modes.h"
#include "picture/picture.h"
#include "platform/platform.h"

namespace tarnel {

// What one run reads and writes. A sequence outside 1..3 gives no source and no field; a
// target buffer outside 0..1 gives no target.
struct ModeFrames {
    Picture* source;           // S[0..24] or nullptr
    const MotionField* field;  // V[0..24]; non-null exactly when source is
    BlockGrid grid;            // 8x8 over the canvas, or 4x4 over the window for sequence 3
    bool windowed;             // sequence 3: only the window carries the sequence
    Picture* work;             // W[0..24]
    Picture* target;           // D0 / D1 or nullptr
};
ModeFrames selectFrames(const ModeJob& job, FrameBank& bank);

// The frame at which a run erases the progress marks of the previous run.
inline constexpr int kEraseAtFirstFrame = 0;   // mode 3
inline constexpr int kEraseAtSecondFrame = 1;  // every other mode

// Progress display of frame i (0..24): erase of the old marks when i == eraseFrame, the mark
// of frame i, and the waiting text in the status rectangle.
void drawProgress(Surface& surface, int frame, int eraseFrame);

// The end of frame i of every mode: W[i] copied to the target (if any), then the progress.
void finishFrame(const ModeFrames& frames, int frame, Surface& surface, int eraseFrame);

// frameLabels[frame] := "<bits> bits".
void writeBitsLabel(FrameBank& bank, int frame, int32_t bits);

// One white line per block from its centre along its vector (zero vectors draw nothing).
void drawVectors(Picture& picture, const MotionVector* vectors, const BlockGrid& grid);

// W[i] := S[i] minus S[i - 1] displaced by V[i] (i >= 1), the prediction error against the
// previous source frame; nothing when no sequence is selected.
void formPredictionError(const ModeFrames& frames, int frame);

// Forward DCT of the whole picture, inter quantization and reconstruction of every 8x8 block
// with `step`, inverse DCT; the levels + 128, clipped to 0..255, go to *levels when given.
void reconstructError(Picture& picture, int16_t step, Picture* levels);

// Every sample outside the window := value, written only where it differs.
void fillOutsideWindow(Picture& picture, int16_t value);
// Every row above and below the window := value, written only where it differs.
void fillAroundWindowRows(Picture& picture, int16_t value);

}  // namespace tarnel
