// The draw cycle: the one place where requests are carried out, in a fixed order.
#include <algorithm>

#include "control/control.h"
#include "control/title.h"
#include "modes/modes.h"

namespace tarnel {

void CtarnelCtrl::OnDraw(Surface* surface, const Rect& bounds) {
    lastPaint_ = PaintReport{};
    if (surface == nullptr) return;
    PaintReport& report = lastPaint_;
    report.painted = true;
    Surface& paint = *surface;
    paint.setTextColor(kTextColour);
    paint.setTextBackground(kFillColour);

    // A set-sequence request copies the sequence (if it names one) and plays the buffer whole.
    if (setSequenceRequest) {
        DisplayBuffer* buffer = bank.displayBuffer(targetBuffer);
        const Picture* source = bank.sourceFrames(setSequenceNumber);
        if (buffer != nullptr && source != nullptr) {
            BufferTiming& timing = buffer->timing;
            const int32_t count = std::clamp(timing.frameCount, 0, kFrameCount);
            for (int h = 0; h < count; ++h) buffer->frames[h].assign(source[h]);
            timing.frameRate = sequenceFrameRate(setSequenceNumber);
            if (targetBuffer == labelledBuffer) labelDisplay = 0;
            report.copiedSequence = setSequenceNumber;
            report.copyBuffer = targetBuffer;
        }
        playRequest = true;
        playHow = kPlayAll;
    }

    // At most one mode per paint; a number outside 1 ... 9 runs nothing and stays pending.
    const int16_t mode = requestedMode;
    const ModeJob job{sequence, parameter, targetBuffer};
    if (runMode(mode, job, bank, paint)) {
        requestedMode = 0;
        report.mode = mode;
        report.job = job;
        const bool writesBuffer = bank.displayBuffer(targetBuffer) != nullptr;
        if (modeWritesLabels(mode)) {
            labelDisplay = 1;
            labelledBuffer = writesBuffer ? targetBuffer : kNoBuffer;
        } else if (writesBuffer && targetBuffer == labelledBuffer) {
            labelDisplay = 0;
        }
    }

    // Both buffers play at buffer 0's rate.
    const int32_t rate = bank.displayState(0).timing.frameRate;
    bank.displayState(1).timing.frameRate = rate;
    if (playRequest) {
        const bool labels = showsLabelsOver(targetBuffer);
        report.frames =
            presenter.play(paint, clock_, bank.displayBuffer(targetBuffer), bank.frameLabels,
                           PresentState{showsWindow(), labels}, rate, playHow);
        if (report.frames.count > 0) {
            report.presentedBuffer = targetBuffer;
            report.labelsDrawn = labels;
        }
    }

    if (splashRequest) {
        drawTitleScreen(paint, bounds, versionText);
        report.titleDrawn = true;
    }

    setSequenceRequest = false;
    playRequest = false;
    splashRequest = false;
}

}  // namespace tarnel
