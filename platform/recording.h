// A drawing surface that records every operation of a paint as a display list with the time
// it happened, and a virtual clock whose wait just advances time. Together they let a paint
// run at full speed and yield the exact timeline a host replays, or a test checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tarnel {

class VirtualClock final : public Clock {
public:
    int64_t now() override { return time_; }
    void waitUntil(int64_t deadline) override {
        if (deadline > time_) time_ = deadline;
    }
    void advance(int64_t ms) { time_ += ms; }

private:
    int64_t time_ = 0;
};

enum class DrawOp : uint8_t {
    setTextColor,
    setTextBackground,
    drawText,
    drawTextInRect,
    fillRect,
    copyImage,
};

struct DrawCommand {
    DrawOp op = DrawOp::setTextColor;
    int64_t time = 0;  // clock time when the operation was made, ms
    Rgb colour{};      // setTextColor, setTextBackground, fillRect
    Rect rect{};       // drawTextInRect, fillRect
    int32_t x = 0;     // drawText
    int32_t y = 0;
    std::string text;    // drawText, drawTextInRect
    int32_t image = -1;  // copyImage: index into RecordingSurface::images
};

class RecordingSurface final : public Surface {
public:
    explicit RecordingSurface(Clock& clock) : clock_(clock) {}

    void setTextColor(Rgb colour) override;
    void setTextBackground(Rgb colour) override;
    void drawText(int32_t x, int32_t y, std::string_view text) override;
    void drawTextInRect(std::string_view text, const Rect& rect) override;
    void fillRect(const Rect& rect, Rgb colour) override;
    void copyImage(const uint8_t* pixels) override;

    // Forgets the recorded operations and images.
    void clear();

    std::vector<DrawCommand> commands;
    std::vector<std::vector<uint8_t>> images;  // 405,504 bytes each, B, G, R, 0

private:
    DrawCommand command(DrawOp op);

    Clock& clock_;
};

}  // namespace tarnel
