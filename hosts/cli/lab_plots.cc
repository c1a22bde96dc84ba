// The lab's charts: bits and PSNR per frame, and rate-distortion curves of a sweep.
#include <algorithm>
#include <cmath>
#include <map>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

constexpr Rgb kVectorBar{0, 41, 153};
constexpr Rgb kLevelBar{230, 140, 30};
constexpr Rgb kPsnrLine{180, 30, 40};
// One colour per loop x estimate curve of a sweep.
constexpr Rgb kCurves[] = {{0, 41, 153}, {230, 140, 30}, {40, 150, 60}, {180, 30, 40}};
constexpr double kGrid = 0.85;   // grey of the grid lines
constexpr int kTitleMargin = 8;  // px between a title's end and the picture's edge

void colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// Coordinates are rounded to whole pixels. The font size stays set on the context, so code that
// measures with textWidth calls useFont again first; a size 10 label would otherwise skew the next
// measurement.
void text(cairo_t* cr, double x, double y, const std::string& t, double size = kFontSize) {
    useFont(cr, size);
    drawTextBox(cr, std::round(x), std::round(y), t, kInk, kPaper);
}

// A linear axis from `low` to `high` over pixels [from, to] (from may be below to).
struct Axis {
    // Vertical axes pass the bottom pixel as `from`, because y grows downwards. With 0 to 500 over
    // pixels 416 to 56, the value 250 lands at 416 - 180 = 236. Values outside the range are not
    // clamped, and `low` must differ from `high` or the division fails.
    double low, high, from, to;
    double at(double v) const { return from + (v - low) * (to - from) / (high - low); }
};

// Tick values of 1, 2, 5 x 10^k spacing, about `count` of them, covering [low, high].
std::vector<double> ticks(double low, double high, int count) {
    // For 0 to 105 and a count of 8, `rough` is 13.125. The loops settle on 10, the largest power
    // of ten not above it; 1 x 10 is too small and 2 x 10 is enough, so the ticks are 0, 20, 40,
    // 60, 80 and 100. `high` must lie above `low`.
    const double rough = (high - low) / count;
    double step = 1;
    while (step * 10 <= rough) step *= 10;
    while (step > rough) step /= 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * step >= rough) {
            step *= m;
            break;
        }
    std::vector<double> out;
    // Starts at the first multiple of the step not below `low`. The small allowance keeps a last
    // tick that summed rounding errors push just past `high`.
    for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step)
        out.push_back(v);
    return out;
}

// 30 gives "30" and 30.5 gives "30.5"; the tolerance lets a tick that is whole but for rounding
// lose its decimal.
std::string label(double v) {
    char t[32];
    std::snprintf(t, sizeof t, std::fabs(v - std::round(v)) < 1e-9 ? "%.0f" : "%.1f", v);
    return t;
}

void frameLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void legendEntry(cairo_t* cr, double x, double y, Rgb c, const std::string& name) {
    colour(cr, c);
    cairo_rectangle(cr, x, y + 3, 14, 10);
    cairo_fill(cr);
    text(cr, x + 20, y, name);
}

}  // namespace

// Returns a surface that the caller has to destroy, which Outputs::png does. `run.frames` is
// indexed up to kFrameCount - 1 and must hold that many entries.
cairo_surface_t* drawFramesPlot(const lab::RunResult& run, const SequenceNames& names) {
    // Size and margins: the plot area runs from x = 90 to 1020 and from y = 56 to 416.
    constexpr int kW = 1100, kH = 460, kL = 90, kR = 80, kT = 56, kB = 44;
    cairo_surface_t* chart = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(chart);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The title ends where the PSNR axis's name begins.
    text(cr, kL, 12,
         fitTitle(cr, "bits and PSNR per frame - " + labTitle(run, names), names.of(run.sequence),
                  kW - kR - kL));

    // Frame 0 carries its samples and dwarfs the others: the scale fits frames 1..24, and a
    // taller bar is cut with its value written on it.
    int64_t most = 1;
    for (int i = 1; i < kFrameCount; ++i) most = std::max<int64_t>(most, run.frames[i].totalBits);
    // About five steps reach the largest value, and `top` is the next multiple strictly above it.
    // With a largest value of 1000 and a step of 200, `top` is 200 * (5 + 1) = 1200, so none of
    // the frames after the first is cut.
    const int64_t step = niceStep(std::max<int64_t>(1, (most + 4) / 5));
    const int64_t top = step * (most / step + 1);
    const Axis bits{0, double(top), double(kH - kB), double(kT)};
    const double slot = double(kW - kL - kR) / kFrameCount;

    cairo_set_line_width(cr, 1);
    for (int64_t v = 0; v <= top; v += step) {
        const double y = std::round(bits.at(double(v))) + 0.5;
        cairo_set_source_rgb(cr, kGrid, kGrid, kGrid);
        cairo_move_to(cr, kL, y);
        cairo_line_to(cr, kW - kR, y);
        cairo_stroke(cr);
        const std::string t = std::to_string(v);
        useFont(cr, kFontSize);
        text(cr, kL - 8 - textWidth(cr, t), y - 8, t);
    }
    for (int i = 0; i < kFrameCount; ++i) {
        const lab::FrameResult& f = run.frames[i];
        // The bar fills 70% of its slot, with 15% left free on either side.
        const double x = std::round(kL + i * slot + slot * 0.15), w = std::round(slot * 0.7);
        // The bars are stacked: vector bits from the axis up, then the rest of the total. With 300
        // vector bits out of 900, blue runs from 0 to 300 and orange from 300 to 900. Both ends
        // are capped at `top`, so a tall frame stays inside the plot.
        const double vectorTop = bits.at(std::min<double>(f.vectorBits, double(top)));
        const double allTop = bits.at(std::min<double>(f.totalBits, double(top)));
        colour(cr, kVectorBar);
        cairo_rectangle(cr, x, vectorTop, w, bits.at(0) - vectorTop);
        cairo_fill(cr);
        colour(cr, kLevelBar);
        cairo_rectangle(cr, x, allTop, w, vectorTop - allTop);
        cairo_fill(cr);
        // A white strip across the cut bar shows that it is broken off, and the true value stands
        // above the plot in a smaller font.
        if (f.totalBits > top) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_rectangle(cr, x - 1, kT + 14, w + 2, 5);
            cairo_fill(cr);
            text(cr, x, kT - 16, std::to_string(f.totalBits), 10);
        }
        const std::string n = std::to_string(i);
        useFont(cr, kFontSize);
        text(cr, kL + i * slot + (slot - textWidth(cr, n)) / 2, kH - kB + 6, n);
    }
    text(cr, kL + (kW - kL - kR) / 2.0 - 20, kH - 20, "frame");
    text(cr, 8, kT - 30, "bits");

    // PSNR of the lossy frames on the right axis.
    double low = INFINITY, high = -INFINITY;
    // If each frame is lossless, `low` stays above `high`; the right axis and the curve are then
    // left out and the legend says so.
    for (const lab::FrameResult& f : run.frames)
        if (!f.lossless) low = std::min(low, f.psnr), high = std::max(high, f.psnr);
    if (low <= high) {
        // The extra dB at both ends keeps the axis from having no height when the values agree:
        // 35.0 throughout gives 34 to 36.
        const Axis db{std::floor(low) - 1, std::ceil(high) + 1, double(kH - kB), double(kT)};
        for (double v : ticks(db.low, db.high, 6)) {
            const double y = std::round(db.at(v));
            frameLine(cr, kW - kR, y + 0.5, kW - kR + 4, y + 0.5);
            text(cr, kW - kR + 8, y - 8, label(v));
        }
        text(cr, kW - kR + 8, kT - 30, "PSNR dB");
        colour(cr, kPsnrLine);
        cairo_set_line_width(cr, 2);
        // A lossless frame interrupts the curve: the next lossy one starts with a move, so no line
        // bridges the gap.
        bool drawing = false;
        for (int i = 0; i < kFrameCount; ++i) {
            const lab::FrameResult& f = run.frames[i];
            if (f.lossless) {
                drawing = false;
                continue;
            }
            const double x = kL + (i + 0.5) * slot, y = db.at(f.psnr);
            drawing ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
            drawing = true;
        }
        cairo_stroke(cr);
        // The dots also show a lossy frame that stands between two lossless ones, where the line
        // has no second point to run to.
        for (int i = 0; i < kFrameCount; ++i) {
            if (run.frames[i].lossless) continue;
            cairo_arc(cr, kL + (i + 0.5) * slot, db.at(run.frames[i].psnr), 3, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // The axes come after the bars and the grid, so that neither covers them.
    frameLine(cr, kL + 0.5, kT, kL + 0.5, kH - kB + 0.5);
    frameLine(cr, kL, kH - kB + 0.5, kW - kR, kH - kB + 0.5);
    frameLine(cr, kW - kR + 0.5, kT, kW - kR + 0.5, kH - kB + 0.5);
    legendEntry(cr, kW - kR - 400, 32, kVectorBar, "vector bits");
    legendEntry(cr, kW - kR - 290, 32, kLevelBar, "level bits");
    legendEntry(cr, kW - kR - 180, 32, kPsnrLine, low <= high ? "PSNR" : "PSNR (all lossless)");
    cairo_destroy(cr);
    return chart;
}

// The caller must destroy the returned surface. An empty list of runs is allowed and gives axes
// without curves.
cairo_surface_t* drawSweepPlot(const std::vector<lab::RunResult>& runs,
                               const SequenceNames& names) {
    // The legend stands in a column of its own right of the plot, where no curve can pass
    // under it.
    constexpr int kLegend = 260;
    constexpr int kW = 900 + kLegend, kH = 580, kL = 80, kR = 30 + kLegend, kT = 60, kB = 60;
    cairo_surface_t* chart = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
    cairo_t* cr = cairo_create(chart);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // One curve per loop x estimate, its points in step order.
    std::map<std::pair<int, int>, std::vector<const lab::RunResult*>> curves;
    // Starting at 1 keeps the bits axis from having no width, and the infinities mark that no PSNR
    // has been seen yet.
    double xHigh = 1, yLow = INFINITY, yHigh = -INFINITY;
    int16_t first = 0, last = 0;
    for (const lab::RunResult& r : runs) {
        if (curves.empty()) first = r.settings.step;
        last = r.settings.step;
        // The map sorts by loop and then estimate, so colours and legend rows do not depend on
        // which curve's runs come first. It holds pointers into `runs`, valid for the length of
        // this call.
        curves[{int(r.settings.loop), int(r.settings.estimate)}].push_back(&r);
        xHigh = std::max(xHigh, double(r.totals.totalBits) / kFrameCount);
        if (r.totals.meanPsnr)
            yLow = std::min(yLow, *r.totals.meanPsnr), yHigh = std::max(yHigh, *r.totals.meanPsnr);
    }
    const std::string name =
        runs.empty() ? "" : names.of(runs[0].sequence) + vectorsNote(runs[0].settings.vectors);
    text(cr, kL, 14,
         fitTitle(cr,
                  "rate and distortion - " + name + ", steps " + std::to_string(first) + " to " +
                      std::to_string(last) + " (mean PSNR of frames 1-24 against bits per frame)",
                  runs.empty() ? "" : names.of(runs[0].sequence), kW - kL - kTitleMargin));
    // Without a PSNR the infinities would make the axis unusable, so 0 and 1 take their place and
    // the axis runs from -1 to 2.
    if (yLow > yHigh) yLow = 0, yHigh = 1;
    // The extra 5% keeps the point with the most bits off the right edge.
    const Axis x{0, xHigh * 1.05, double(kL), double(kW - kR)};
    const Axis y{std::floor(yLow) - 1, std::ceil(yHigh) + 1, double(kH - kB), double(kT)};
    cairo_set_line_width(cr, 1);
    for (double v : ticks(x.low, x.high, 8)) {
        const double px = std::round(x.at(v)) + 0.5;
        cairo_set_source_rgb(cr, kGrid, kGrid, kGrid);
        cairo_move_to(cr, px, kT);
        cairo_line_to(cr, px, kH - kB);
        cairo_stroke(cr);
        useFont(cr, kFontSize);
        text(cr, px - textWidth(cr, label(v)) / 2, kH - kB + 6, label(v));
    }
    for (double v : ticks(y.low, y.high, 8)) {
        const double py = std::round(y.at(v)) + 0.5;
        cairo_set_source_rgb(cr, kGrid, kGrid, kGrid);
        cairo_move_to(cr, kL, py);
        cairo_line_to(cr, kW - kR, py);
        cairo_stroke(cr);
        useFont(cr, kFontSize);
        text(cr, kL - 8 - textWidth(cr, label(v)), py - 8, label(v));
    }
    frameLine(cr, kL + 0.5, kT, kL + 0.5, kH - kB + 0.5);
    frameLine(cr, kL, kH - kB + 0.5, kW - kR, kH - kB + 0.5);
    text(cr, kL + (kW - kL - kR) / 2.0 - 50, kH - 26, "bits per frame");
    text(cr, 8, kT - 24, "PSNR dB");

    int k = 0;
    for (const auto& [key, points] : curves) {
        // Four colours serve two loops with two estimates; any further curve would start again
        // from the first colour.
        const Rgb c = kCurves[k % std::size(kCurves)];
        colour(cr, c);
        cairo_set_line_width(cr, 2);
        // As in the frames plot, a run without a mean PSNR breaks the line instead of being
        // bridged.
        bool drawing = false;
        for (const lab::RunResult* r : points) {
            if (!r->totals.meanPsnr) {
                drawing = false;
                continue;
            }
            const double px = x.at(double(r->totals.totalBits) / kFrameCount);
            const double py = y.at(*r->totals.meanPsnr);
            drawing ? cairo_line_to(cr, px, py) : cairo_move_to(cr, px, py);
            drawing = true;
        }
        cairo_stroke(cr);
        // Set by the first point that can be drawn; the legend entry below depends on it.
        bool lossy = false;
        for (const lab::RunResult* r : points) {
            if (!r->totals.meanPsnr) continue;
            lossy = true;
            cairo_arc(cr, x.at(double(r->totals.totalBits) / kFrameCount),
                      y.at(*r->totals.meanPsnr), 2.5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // A curve of lossless runs only has no finite PSNR to stand at: the legend says why
        // it is missing, as the frames plot does.
        const lab::Settings& s = points.front()->settings;
        // One row of 20 px for each curve, in the column kept free to the right of the plot.
        legendEntry(cr, kW - kR + 20, kT + 10 + 20 * k, c,
                    std::string(lab::loopName(s.loop)) + " loop, " + lab::estimateName(s.estimate) +
                        (lossy ? "" : " (all lossless)"));
        colour(cr, c);
        ++k;
    }
    cairo_destroy(cr);
    return chart;
}

}  // namespace tarnel::cli
