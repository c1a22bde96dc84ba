/*
 * Decodes a PNG file with libpng and reduces it to one 8-bit luma sample per pixel. Every input
 * format is first brought to packed RGB, so a single conversion loop serves all; failures come
 * back as false with a message.
 */
#include <png.h>

#include <cstdio>
#include <memory>

#include "material/tools/luma_image.h"

namespace tarnel::tools {

// The image is assigned only after decoding has succeeded, so a failure leaves it as it was.
bool readPngLuma(const std::string& path, LumaImage& image, std::string& error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        // Serves both failures: no read struct at all, or one without its info struct.
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "out of memory reading " + path;
        return false;
    }
    std::vector<png_bytep> rows;
    std::vector<uint8_t> pixels;
    // libpng reports errors by jumping back here, so this must precede the calls that read the
    // file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = "bad PNG " + path;
        return false;
    }
    // Some of the photographs carry a slightly malformed colour profile; it is not used.
    png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
    png_init_io(png, file.get());
    png_read_info(png, info);
    // Normalise to 8-bit RGB: palettes expanded, 16 bits stripped, alpha dropped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Updates info to the transformed layout, three bytes per pixel, which the buffer size below
    // relies on.
    png_read_update_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    pixels.resize(static_cast<size_t>(width) * height * 3);
    rows.resize(height);
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * 3;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);

    image.width = width;
    image.height = height;
    image.samples.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < image.samples.size(); ++i) {
        const int r = pixels[3 * i], g = pixels[3 * i + 1], b = pixels[3 * i + 2];
        // Integer weights with rounding give limited-range luma: black becomes 16 and white
        // (56,228 >> 8) + 16 = 235.
        image.samples[i] = static_cast<uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
    }
    return true;
}

}  // namespace tarnel::tools
