#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "picture/picture.h"

namespace tarnel {

namespace {

// Differences and positions are kept in 64 bits: any pair of 32-bit endpoints is valid.
struct Plotter {
    Picture& picture;
    int16_t value;
    void operator()(int64_t column, int64_t row) const {
        if (column >= 0 && column < picture.width && row >= 0 && row < picture.height) {
            picture.rows[row][column] = value;
        }
    }
};

// start + k * slope, evaluated in double from the single-precision slope, truncated toward
// zero (so -0.5 becomes 0, not -1).
int64_t position(int32_t start, int64_t k, float slope) {
    return int64_t(double(start) + double(k) * double(slope));
}

}  // namespace

void Picture::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t value) {
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t dx = int64_t(x1) - x0;  // >= 0
    const int64_t dy = int64_t(y1) - y0;
    const Plotter plot{*this, value};

    if (dx == 0) {
        // Downwards from the upper endpoint; the lower one is not drawn.
        const int64_t top = std::min(y0, y1);
        for (int64_t k = 0; k < std::abs(dy); ++k) plot(x0, top + k);
        return;
    }
    if (dy == 0) {
        for (int64_t k = 0; k < dx; ++k) plot(x0 + k, y0);
        return;
    }
    const float m = float(dy) / float(dx);
    if (std::fabs(m) <= 1.0f) {
        // x-major: one sample per column, the right endpoint not drawn.
        for (int64_t k = 0; k < dx; ++k) plot(x0 + k, position(y0, k, m));
        return;
    }
    // y-major: one sample per row, the endpoint with the larger row not drawn.
    const float n = float(1.0 / double(m));
    for (int64_t k = std::min<int64_t>(0, dy); k < std::max<int64_t>(0, dy); ++k) {
        plot(position(x0, k, n), y0 + k);
    }
}

}  // namespace tarnel
