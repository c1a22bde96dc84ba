// The draw cycle: the one place where requests are carried out, in a fixed order.
#include <algorithm>

#include "control/control.h"
#include "control/title.h"
#include "modes/modes.h"

namespace tarnel {

void CtarnelCtrl::OnDraw(Surface* surface, const Rect& bounds) {
    if (surface == nullptr) return;
    Surface& paint = *surface;
    paint.setTextColor(kTextColour);
    paint.setTextBackground(kFillColour);

    // A set-sequence request copies the sequence (if it names one) and plays the buffer whole.
    if (setSequenceRequest != 0) {
        Picture* buffer = bank.displayBuffer(targetBuffer);
        const Picture* source = bank.sourceFrames(setSequenceNumber);
        if (buffer != nullptr && source != nullptr) {
            BufferTiming& timing = bank.timing[targetBuffer];
            const int32_t count = std::clamp(timing.frameCount, 0, kFrameCount);
            for (int h = 0; h < count; ++h) buffer[h].assign(source[h]);
            timing.frameRate = sequenceFrameRate(setSequenceNumber);
            if (targetBuffer == labelledBuffer) labelDisplay = 0;
        }
        playRequest = 1;
        playHow = kPlayAll;
    }

    // At most one mode per paint; a number outside 1 ... 9 runs nothing and stays pending.
    const int16_t mode = requestedMode;
    if (runMode(mode, ModeJob{sequence, parameter, targetBuffer}, bank, paint)) {
        requestedMode = 0;
        const bool writesBuffer = bank.displayBuffer(targetBuffer) != nullptr;
        if (modeWritesLabels(mode)) {
            labelDisplay = 1;
            labelledBuffer = writesBuffer ? targetBuffer : kNoBuffer;
        } else if (writesBuffer && targetBuffer == labelledBuffer) {
            labelDisplay = 0;
        }
    }

    // Both buffers play at buffer 0's rate.
    bank.timing[1].frameRate = bank.timing[0].frameRate;
    if (playRequest != 0)
        presenter.play(
            paint, clock_, bank,
            PresentState{targetBuffer, sequence, setSequenceNumber, labelDisplay, labelledBuffer},
            bank.timing[0].frameRate, playHow);

    if (splashRequest != 0) drawTitleScreen(paint, bounds, versionText);

    setSequenceRequest = 0;
    playRequest = 0;
    splashRequest = 0;
}

}  // namespace tarnel
