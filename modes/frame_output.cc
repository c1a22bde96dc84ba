// What every mode does at the end of a frame: the display copy, the label and the progress
// display, drawn with the text colour the draw cycle set.
#include <cstdio>

#include "modes/frame_loop.h"
#include "platform/palette.h"

namespace tarnel {

namespace {
constexpr Rect kStatusRect{20, 20, 350, 144};
constexpr int kMarkRow = 50;
constexpr char kMark[] = "  ";  // two spaces on an opaque background: a small box
}  // namespace

void drawProgress(Surface& surface, int frame, int eraseFrame) {
    surface.setTextBackground(kEraseColour);
    if (frame == eraseFrame) {
        // The marks of frames 1..24 of an earlier run; frame 0's mark at x = 10 stays.
        for (int j = 1; j < kFrameCount; ++j) surface.drawText(20 + 10 * (j - 1), kMarkRow, kMark);
    }
    surface.setTextBackground(kTextColour);
    surface.drawText(10 * frame + 10, kMarkRow, kMark);
    surface.setTextBackground(kFillColour);
    surface.drawTextInRect("preparing sequence - please wait", kStatusRect);
}

void finishFrame(const ModeFrames& frames, int frame, Surface& surface, int eraseFrame) {
    // A run writes 25 display frames that are not read again before it ends.
    if (frames.target) frames.target[frame].assignUncached(frames.work[frame]);
    drawProgress(surface, frame, eraseFrame);
}

void writeBitsLabel(FrameBank& bank, int frame, int32_t bits) {
    std::snprintf(bank.frameLabels[frame], kLabelBytes, "%d bits", static_cast<int>(bits));
}

}  // namespace tarnel
