#include <algorithm>

#include "material/tools/luma_image.h"

namespace tarnel::tools {

int sampleBilinear(const LumaImage& image, int64_t x, int64_t y) {
    const int64_t maxX = static_cast<int64_t>(image.width - 1) << kFixedShift;
    const int64_t maxY = static_cast<int64_t>(image.height - 1) << kFixedShift;
    x = std::clamp<int64_t>(x, 0, maxX);
    y = std::clamp<int64_t>(y, 0, maxY);
    const int x0 = static_cast<int>(x >> kFixedShift);
    const int y0 = static_cast<int>(y >> kFixedShift);
    const int x1 = std::min(x0 + 1, image.width - 1);
    const int y1 = std::min(y0 + 1, image.height - 1);
    // Weights in 1/256 sample.
    const int fx = static_cast<int>((x >> (kFixedShift - 8)) & 255);
    const int fy = static_cast<int>((y >> (kFixedShift - 8)) & 255);
    const int top = image.at(x0, y0) * (256 - fx) + image.at(x1, y0) * fx;
    const int bottom = image.at(x0, y1) * (256 - fx) + image.at(x1, y1) * fx;
    return (top * (256 - fy) + bottom * fy + 128) >> 8;
}

int32_t fixedSin(int32_t turn) {
    // Bhaskara's approximation on the half wave: sin t ~ 16 t (pi - t) / (5 pi^2 - 4 t (pi - t)),
    // with t measured in 1/2048 of a half turn.
    turn &= 4095;
    const int sign = turn < 2048 ? 1 : -1;
    const int64_t t = turn & 2047;
    const int64_t p = t * (2048 - t);
    const int64_t value = (16 * p * 65536) / (5 * 2048 * 2048 - 4 * p);
    return static_cast<int32_t>(sign * value);
}

}  // namespace tarnel::tools
