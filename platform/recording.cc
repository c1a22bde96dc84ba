#include "platform/recording.h"

namespace tarnel {

void RecordingSurface::setTextColor(Rgb colour) {
    DrawCommand c{DrawOp::setTextColor, clock_.now()};
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::setTextBackground(Rgb colour) {
    DrawCommand c{DrawOp::setTextBackground, clock_.now()};
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::drawText(int32_t x, int32_t y, std::string_view text) {
    DrawCommand c{DrawOp::drawText, clock_.now()};
    c.x = x;
    c.y = y;
    c.text = text;
    commands.push_back(std::move(c));
}

void RecordingSurface::drawTextInRect(std::string_view text, const Rect& rect) {
    DrawCommand c{DrawOp::drawTextInRect, clock_.now()};
    c.rect = rect;
    c.text = text;
    commands.push_back(std::move(c));
}

void RecordingSurface::fillRect(const Rect& rect, Rgb colour) {
    DrawCommand c{DrawOp::fillRect, clock_.now()};
    c.rect = rect;
    c.colour = colour;
    commands.push_back(std::move(c));
}

void RecordingSurface::copyImage(const uint8_t* pixels) {
    DrawCommand c{DrawOp::copyImage, clock_.now()};
    c.image = static_cast<int32_t>(images.size());
    images.emplace_back(pixels, pixels + kImageBytes);
    commands.push_back(std::move(c));
}

void RecordingSurface::clear() {
    commands.clear();
    images.clear();
}

}  // namespace tarnel
