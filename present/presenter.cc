// One frame of a display buffer on the surface, and the play requests over a buffer.
#include <cstring>
#include <string_view>

#include "present/present.h"

namespace tarnel {

Presenter::Presenter() : bitmap_(std::make_unique<uint8_t[]>(kImageBytes)) {}

void Presenter::presentFrame(Surface& surface, const DisplayBuffer* buffer,
                             const FrameLabels& labels, const PresentState& state, int index) {
    if (buffer == nullptr || index < 0 || index >= kFrameCount) return;
    // The QCIF material shows only inside its window, on the background colour.
    if (state.windowed)
        convertWindow(buffer->frames[index], bitmap_.get());
    else
        convertCanvas(buffer->frames[index], bitmap_.get());
    surface.copyImage(bitmap_.get());
    if (state.showLabels) {
        // The background colour stays set for the rest of the paint.
        surface.setTextBackground(kWindowBackground);
        const char* label = labels[index];
        surface.drawText(2, 2, std::string_view(label, strnlen(label, kLabelBytes)));
    }
}

PresentedFrames Presenter::play(Surface& surface, Clock& clock, DisplayBuffer* buffer,
                                const FrameLabels& labels, const PresentState& state, int32_t rate,
                                int16_t how) {
    if (buffer == nullptr) return {};
    int32_t& position = buffer->position;
    constexpr int32_t last = kFrameCount - 1;
    switch (how) {
        case kPlayAll: {
            // A rate of 0 (or below) would divide by zero: such a buffer plays without waiting.
            const int32_t wait = rate > 0 ? 1000 / rate : 0;
            for (int i = 0; i < kFrameCount; ++i) {
                // Each wait counts from its own start, so drawing time adds to the frame period.
                clock.waitUntil(clock.now() + wait);
                presentFrame(surface, buffer, labels, state, i);
            }
            position = 0;
            return {0, kFrameCount};
        }
        case kPlayNext:
            position = position == last ? 0 : position + 1;
            break;
        case kPlayPrevious:
            position = position == 0 ? last : position - 1;
            break;
        case kPlayFirst:
            position = 0;
            break;
        case kPlayLast:
            position = last;
            break;
        default:
            return {};
    }
    presentFrame(surface, buffer, labels, state, position);
    return {position, 1};
}

}  // namespace tarnel
