// What the core needs of its host platform, as small interfaces the hosts implement:
// the drawing surface of a paint, a millisecond clock, the tone, the module's carried data and
// the container's repaint request. The core never includes a host header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"

namespace tarnel {

// A screen image of the canvas: B, G, R, 0 per pixel, rows top to bottom.
inline constexpr int kImageStride = kCanvasWidth * 4;             // 1,408 bytes
inline constexpr int kImageBytes = kImageStride * kCanvasHeight;  // 405,504 bytes

struct Rgb {
    uint8_t r, g, b;
    friend bool operator==(Rgb, Rgb) = default;
};

// left, top inclusive; right, bottom exclusive.
struct Rect {
    int32_t left, top, right, bottom;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The 2-D surface of one paint. Texts are drawn in the surface's current font and text colour
// on an opaque box of the current text background colour.
class Surface {
public:
    virtual ~Surface() = default;
    virtual void setTextColor(Rgb colour) = 0;
    virtual void setTextBackground(Rgb colour) = 0;
    // (x, y) is the left, top of the text.
    virtual void drawText(int32_t x, int32_t y, std::string_view text) = 0;
    // One line at the rectangle's top-left corner (bottom-alignment flag without single-line).
    virtual void drawTextInRect(std::string_view text, const Rect& rect) = 0;
    // Solid brush of `colour` over the rectangle.
    virtual void fillRect(const Rect& rect, Rgb colour) = 0;
    // A screen image (kImageBytes) copied unchanged to the surface's top-left corner.
    virtual void copyImage(const uint8_t* pixels) = 0;
};

// Milliseconds of some monotonic process clock; wait blocks until now() >= deadline.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now() = 0;
    virtual void waitUntil(int64_t deadline) = 0;
};

class Tone {
public:
    virtual ~Tone() = default;
    virtual void sound(int32_t frequencyHz, int32_t durationMs) = 0;
};

struct DataBlock {
    const uint8_t* bytes;
    size_t size;
};

// The data blocks carried by the module, looked up by (type, name).
class ModuleData {
public:
    virtual ~ModuleData() = default;
    // False when there is no such block.
    virtual bool lookup(std::string_view type, std::string_view name, DataBlock* block) const = 0;
};

// The container around a control.
class Host {
public:
    virtual ~Host() = default;
    // Repaint the whole control later, without erasing its background.
    virtual void requestRepaint() = 0;
    // Show the About box modally; returns when it is closed.
    virtual void showAboutBox() = 0;
};

}  // namespace tarnel
