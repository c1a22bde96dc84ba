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
        DisplayBuffer* buffer = bank.displayBuffer(targetBuffer);
        const Picture* source = bank.sourceFrames(setSequenceNumber);
        if (buffer != nullptr && source != nullptr) {
            BufferTiming& timing = buffer->timing;
            const int32_t count = std::clamp(timing.frameCount, 0, kFrameCount);
            for (int h = 0; h < count; ++h) buffer->frames[h].assign(source[h]);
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
    const int32_t rate = bank.displayBuffers[0].timing.frameRate;
    bank.displayBuffers[1].timing.frameRate = rate;
    // Labels are drawn only over the buffer they describe.
    const bool labelled = labelDisplay != 0 && labelledBuffer == targetBuffer;
    if (playRequest != 0)
        presenter.play(paint, clock_, bank.displayBuffer(targetBuffer), bank.frameLabels,
                       PresentState{showsWindow(), labelled}, rate, playHow);

    if (splashRequest != 0) drawTitleScreen(paint, bounds, versionText);

    setSequenceRequest = 0;
    playRequest = 0;
    splashRequest = 0;
}

}  // namespace tarnel
