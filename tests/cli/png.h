// A PNG the program wrote, read back with Cairo.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tarnel::cli {

class Png {
public:
    // A failed load still gives a surface, one in an error state, so check ok() before at() reads
    // its data.
    explicit Png(const std::string& path)
        : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    // A copy would destroy the same surface twice.
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // 0 <= x < width(), 0 <= y < height().
    Rgb at(int x, int y) const {
        const uint8_t* row =
            cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        // Cairo keeps a pixel as one native-endian 32-bit word, red in bits 16 to 23: 0x00D9CDBD
        // gives 217, 205, 189.
        const uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
        return {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    }

private:
    cairo_surface_t* surface_;
};

}  // namespace tarnel::cli
