/*
 * Implements the control's drawing surface on a Cairo image, along with text helpers used
 * elsewhere in the command-line host. Text is converted from Latin-1 to UTF-8 and goes to
 * drawTextBox, which paints a background box and then the glyphs. Pictures skip Cairo's drawing:
 * copyScreenImage writes into the image's memory, so it has to tell Cairo before and after.
 */
#include <cmath>
#include <cstring>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

void setColour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

}  // namespace

void useFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Latin-1 values equal Unicode code points, so anything from 0x80 up needs exactly two UTF-8
// bytes: 0xE9 becomes 0xC3 0xA9.
std::string latin1ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Where char is signed, 0xE9 would be negative and pass the test below as ASCII.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// x and y are the top left corner of the box, not the baseline. The call leaves the font at
// kFontSize, so a caller using another size must set it again.
void drawTextBox(cairo_t* cr, double x, double y, std::string_view utf8, Rgb colour,
                 Rgb background) {
    if (utf8.empty()) return;
    const std::string text(utf8);  // Cairo takes a terminated string
    useFont(cr, kFontSize);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The box covers whole pixels: the advance of the text by the font's line height.
    cairo_rectangle(cr, x, y, std::ceil(extents.x_advance), std::ceil(font.ascent + font.descent));
    setColour(cr, background);
    cairo_fill(cr);
    // Cairo places text by its baseline, so it starts one ascent below the top of the box.
    cairo_move_to(cr, x, y + std::round(font.ascent));
    setColour(cr, colour);
    cairo_show_text(cr, text.c_str());
}

void copyScreenImage(const uint8_t* pixels, cairo_surface_t* target, int x, int y) {
    // Cairo may still hold pending drawing; it must reach the memory before the pixels are changed
    // directly.
    cairo_surface_flush(target);
    uint8_t* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    // Cuts the picture at the right and bottom edges only, so x and y must not be negative. A
    // start beyond an edge makes the size negative and the loops copy nothing.
    int width = std::min(kCanvasWidth, cairo_image_surface_get_width(target) - x);
    int height = std::min(kCanvasHeight, cairo_image_surface_get_height(target) - y);
    for (int row = 0; row < height; row++) {
        const uint8_t* src = pixels + row * kImageStride;
        // RGB24 is one native-endian 0x00RRGGBB word per pixel, whatever the byte order.
        auto* dst = reinterpret_cast<uint32_t*>(data + (y + row) * stride) + x;
        // Source pixels are four bytes, blue first, with the fourth ignored: 0x10, 0x20, 0x30
        // become 0x00302010.
        for (int col = 0; col < width; col++, src += 4)
            dst[col] = uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
    }
    // Without this Cairo could go on using a cached copy of the old pixels.
    cairo_surface_mark_dirty(target);
}

// cr_ is created from surface_, and members are initialised in declaration order, so the class
// must declare surface_ first.
CairoSurface::CairoSurface()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasWidth, kCanvasHeight)),
      cr_(cairo_create(surface_)) {
    // The container's window is white until the control draws.
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
}

CairoSurface::~CairoSurface() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CairoSurface::drawText(int32_t x, int32_t y, std::string_view text) {
    drawTextBox(cr_, x, y, latin1ToUtf8(text), text_, background_);
}

void CairoSurface::drawTextInRect(std::string_view text, const Rect& rect) {
    // Text in a rectangle is clipped to it.
    cairo_save(cr_);
    cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    cairo_clip(cr_);
    drawTextBox(cr_, rect.left, rect.top, latin1ToUtf8(text), text_, background_);
    // A Cairo clip can only be narrowed, so without the restore all later drawing would stay cut
    // to this rectangle.
    cairo_restore(cr_);
}

void CairoSurface::fillRect(const Rect& rect, Rgb colour) {
    cairo_rectangle(cr_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setColour(cr_, colour);
    cairo_fill(cr_);
}

void CairoSurface::copyImage(const uint8_t* pixels) {
    copyScreenImage(pixels, surface_);
}

}  // namespace tarnel::cli
