/*
 * Reads bit counts out of a bank's frame labels and draws them as a bar chart. labelBits returns
 * one entry per label, empty where the label is not a bit count, and drawBitsChart keeps a
 * numbered slot without a bar for it, so positions still match frame indexes. The largest value
 * sets the vertical scale, which ticks and bars share through yOf.
 */
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 420;
constexpr int kLeft = 80;
constexpr int kRight = 20;
constexpr int kTop = 44;
constexpr int kBottom = 40;
constexpr Rgb kBar = kTextColour;  // the control's own text colour

}  // namespace

std::vector<std::optional<int64_t>> labelBits(const FrameBank& bank) {
    std::vector<std::optional<int64_t>> bits;
    for (const char* label : bank.frameLabels) {
        std::string text(label, strnlen(label, kLabelBytes));
        int64_t value = 0;
        int end = 0;
        // %n stores how far the match got, and only if " bits" matched too. "1234 bits" gives 1234
        // with end 9, the whole length; "1234 bits x" stops short, and "12 frames" leaves end at
        // 0, so both become empty entries.
        if (std::sscanf(text.c_str(), "%" SCNd64 " bits%n", &value, &end) == 1 && end > 0 &&
            static_cast<size_t>(end) == text.size())
            bits.emplace_back(value);
        else
            bits.emplace_back();
    }
    return bits;
}

// The caller owns the returned surface and must destroy it.
cairo_surface_t* drawBitsChart(const std::vector<std::optional<int64_t>>& bits,
                               const std::string& title, const std::string& name) {
    cairo_surface_t* chart = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(chart);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    int64_t total = 0, most = 0;
    for (const auto& b : bits) {
        if (!b) continue;
        total += *b;
        most = std::max(most, *b);
    }
    const std::string heading =
        "bits per frame - " + title + " - " + std::to_string(total) + " bits in all";
    drawTextBox(cr, kLeft, 14, fitTitle(cr, heading, name, kWidth - kLeft - kRight), kInk, kPaper);

    int plotHeight = kHeight - kTop - kBottom;
    // Aims at about five steps, rounding up: a largest value of 12 asks niceStep for (12 + 4) / 5
    // = 3. The minimum of 1 covers a chart with no values or only zeros.
    int64_t step = niceStep(std::max<int64_t>(1, (most + 4) / 5));
    // Always a whole step above the largest value's own step: with step 500, 1000 gives 1500. For
    // a largest value of 0 it is one step, so yOf does not divide by zero.
    int64_t top = step * (most / step + 1);  // room above the tallest bar
    auto yOf = [&](int64_t v) { return kTop + plotHeight - double(v) * plotHeight / double(top); };

    // Axes with ticks and grid values.
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kLeft + 0.5, kTop);
    cairo_line_to(cr, kLeft + 0.5, kTop + plotHeight + 0.5);
    cairo_line_to(cr, kWidth - kRight, kTop + plotHeight + 0.5);
    cairo_stroke(cr);
    for (int64_t v = 0; v <= top; v += step) {
        // The half pixel centres the one-pixel line on a pixel row; on a whole coordinate it would
        // blur over two.
        double y = std::round(yOf(v)) + 0.5;
        cairo_move_to(cr, kLeft - 4, y);
        cairo_line_to(cr, kLeft, y);
        cairo_stroke(cr);
        std::string t = std::to_string(v);
        useFont(cr, kFontSize);
        drawTextBox(cr, kLeft - 8 - std::ceil(textWidth(cr, t)), y - 8, t, kInk, kPaper);
    }

    // The plot is 1100 - 80 - 20 = 1000 pixels wide, so 25 entries get 40 each.
    double slot = double(kWidth - kLeft - kRight) / double(bits.size());
    for (size_t i = 0; i < bits.size(); i++) {
        double x = kLeft + i * slot;
        std::string index = std::to_string(i);
        // Needed on every pass: textWidth measures with the current font, and the previous bar
        // left it at size 10.
        useFont(cr, kFontSize);
        drawTextBox(cr, std::round(x + (slot - textWidth(cr, index)) / 2), kTop + plotHeight + 6,
                    index, kInk, kPaper);
        if (!bits[i]) continue;
        double y = yOf(*bits[i]);
        // The bar takes the middle 70% of its slot: a 40-pixel slot gives a 28-pixel bar, 6 pixels
        // in.
        cairo_rectangle(cr, std::round(x + slot * 0.15), std::round(y), std::round(slot * 0.7),
                        std::round(kTop + plotHeight - y));
        cairo_set_source_rgb(cr, kBar.r / 255.0, kBar.g / 255.0, kBar.b / 255.0);
        cairo_fill(cr);
        // The value above its bar, in a smaller size so five digits fit the slot.
        std::string value = std::to_string(*bits[i]);
        useFont(cr, 10);
        double w = textWidth(cr, value);
        cairo_move_to(cr, std::round(x + (slot - w) / 2), std::round(y) - 4);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_text(cr, value.c_str());
    }
    // The surface has its own reference, so it outlives the context.
    cairo_destroy(cr);
    return chart;
}

}  // namespace tarnel::cli
