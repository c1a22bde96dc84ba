// A heat map: the frame in grey with one colour per block over it, and its colour scale.
#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// Dark blue through green to yellow: light and hue both rise with the value.
constexpr Rgb kScale[] = {
    {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
constexpr double kOpacity = 0.6;  // of the map over the grey frame
// Two lines of title: the run, then the frame and what is mapped (one line is wider than
// basket's picture).
constexpr int kTitleHeight = 44;
constexpr int kTitleX = 8;  // the title's margin on either side
constexpr int kTitleY = 4, kSecondLineY = 22;
constexpr int kLegendWidth = 150;
constexpr int kLegendBar = 22;

Rgb scaleColour(double t) {
    t = std::clamp(t, 0.0, 1.0) * (std::size(kScale) - 1);
    const int k = std::min<int>(int(t), std::size(kScale) - 2);
    const double f = t - k;
    auto mix = [&](uint8_t a, uint8_t b) { return uint8_t(std::lround(a + (b - a) * f)); };
    return {mix(kScale[k].r, kScale[k + 1].r), mix(kScale[k].g, kScale[k + 1].g),
            mix(kScale[k].b, kScale[k + 1].b)};
}

}  // namespace

cairo_surface_t* drawHeatMap(const HeatMapPicture& map) {
    // The window is shown three times, the canvas twice, so that blocks are easy to point at.
    const int scale = map.windowed ? 3 : 2;
    const int areaW = map.cols * kDctSize, areaH = map.rows * kDctSize;
    const int x0 = map.windowed ? kWindowX : 0, y0 = map.windowed ? kWindowY : 0;
    const int width = areaW * scale + kLegendWidth, height = areaH * scale + kTitleHeight + 10;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // The scale runs from the smallest value to the largest: under the control's estimate no
    // block costs less than one bit per sample, and the differences above that are the story.
    int64_t least = INT64_MAX, most = 0;
    for (int64_t v : *map.values) least = std::min(least, v), most = std::max(most, v);
    if (least > most) least = most;
    const double span = double(std::max<int64_t>(1, most - least));

    cairo_surface_flush(out);
    uint8_t* pixels = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    std::fill_n(pixels, size_t(stride) * height, uint8_t{255});
    for (int y = 0; y < areaH * scale; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels + size_t(stride) * (y + kTitleHeight));
        for (int x = 0; x < areaW * scale; ++x) {
            const double grey =
                std::clamp<int>(map.frame->rows[y0 + y / scale][x0 + x / scale], 0, 255);
            const int64_t v =
                (*map.values)[(y / scale / kDctSize) * map.cols + x / scale / kDctSize];
            double r = grey, g = grey, b = grey;
            // A block of value 0 is left uncoloured, so that the picture shows through.
            if (v > 0) {
                const Rgb c = scaleColour(double(v - least) / span);
                r = grey * (1 - kOpacity) + c.r * kOpacity;
                g = grey * (1 - kOpacity) + c.g * kOpacity;
                b = grey * (1 - kOpacity) + c.b * kOpacity;
            }
            row[x] = uint32_t(std::lround(r)) << 16 | uint32_t(std::lround(g)) << 8 |
                     uint32_t(std::lround(b));
        }
    }
    cairo_surface_mark_dirty(out);

    cairo_t* cr = cairo_create(out);
    useFont(cr, kFontSize);
    drawTextBox(cr, kTitleX, kTitleY, fitTitle(cr, map.title, map.name, width - 2 * kTitleX), kInk,
                kPaper);
    drawTextBox(cr, kTitleX, kSecondLineY, map.what, kInk, kPaper);
    // The legend: the scale from 0 (bottom) to the largest value (top).
    const double lx = areaW * scale + 20, top = kTitleHeight + 20,
                 bottom = kTitleHeight + areaH * scale - 30;
    for (int y = int(top); y < int(bottom); ++y) {
        const Rgb c = scaleColour((bottom - y) / (bottom - top));
        cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_rectangle(cr, lx, y, kLegendBar, 1);
        cairo_fill(cr);
    }
    char value[32];
    std::snprintf(value, sizeof value, "%" PRId64, most);
    drawTextBox(cr, lx + kLegendBar + 6, top - 8, value, kInk, kPaper);
    std::snprintf(value, sizeof value, "%" PRId64, least);
    drawTextBox(cr, lx + kLegendBar + 6, bottom - 8, value, kInk, kPaper);
    drawTextBox(cr, lx, top - 28, map.unit, kInk, kPaper);
    drawTextBox(cr, lx, bottom + 6, "0: uncoloured", kInk, kPaper);
    cairo_destroy(cr);
    return out;
}

}  // namespace tarnel::cli
