/*
 * Turns each surface call into one entry of a display list, stamped with the clock's time and
 * holding only the arguments that operation uses. Texts and images are copied, so a caller may
 * reuse its buffers at once.
 */
#include "platform/recording.h"

namespace tarnel {

DrawCommand RecordingSurface::command(DrawOp op) {
    DrawCommand c;
    c.op = op;
    c.time = clock_.now();
    return c;
}

void RecordingSurface::setTextColor(Rgb colour) {
    DrawCommand c = command(DrawOp::setTextColor);
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::setTextBackground(Rgb colour) {
    DrawCommand c = command(DrawOp::setTextBackground);
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::drawText(int32_t x, int32_t y, std::string_view text) {
    DrawCommand c = command(DrawOp::drawText);
    c.x = x;
    c.y = y;
    c.text = text;
    commands.push_back(std::move(c));
}

void RecordingSurface::drawTextInRect(std::string_view text, const Rect& rect) {
    DrawCommand c = command(DrawOp::drawTextInRect);
    c.rect = rect;
    c.text = text;
    commands.push_back(std::move(c));
}

void RecordingSurface::fillRect(const Rect& rect, Rgb colour) {
    DrawCommand c = command(DrawOp::fillRect);
    c.rect = rect;
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::copyImage(const uint8_t* pixels) {
    DrawCommand c = command(DrawOp::copyImage);
    // Taken before the append below, so it is the index of the image about to be added: 0 for the
    // first.
    c.image = static_cast<int32_t>(images.size());
    images.emplace_back(pixels, pixels + kImageBytes);
    commands.push_back(std::move(c));
}

// Both lists go together, because commands refer to images by index. The clock runs on.
void RecordingSurface::clear() {
    commands.clear();
    images.clear();
}

}  // namespace tarnel
