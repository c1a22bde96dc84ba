#include <algorithm>

#include "picture/picture.h"

namespace tarnel {

void Picture::clip(int16_t low, int16_t high, int16_t x, int16_t y, int16_t w, int16_t h,
                   const Picture* source) {
    const Picture& from = source ? *source : *this;
    // The rectangle is cut to the samples both pictures have; w or h <= 0 leaves it empty.
    const int32_t left = std::max<int32_t>(x, 0);
    const int32_t top = std::max<int32_t>(y, 0);
    const int32_t right = std::min({int32_t(x) + w, width, from.width});
    const int32_t bottom = std::min({int32_t(y) + h, height, from.height});
    for (int32_t r = top; r < bottom; ++r) {
        const int16_t* s = from.rows[r];
        int16_t* d = rows[r];
        for (int32_t c = left; c < right; ++c) {
            // Tested in this order, so low wins over high when low > high.
            const int16_t v = s[c];
            d[c] = v < low ? low : v > high ? high : v;
        }
    }
}

}  // namespace tarnel
