#include <algorithm>

#include "kernels/kernels.h"

namespace tarnel {

void Picture::clip(int16_t low, int16_t high, int16_t x, int16_t y, int16_t w, int16_t h,
                   const Picture* source) {
    const Picture& from = source ? *source : *this;
    // The rectangle is cut to the samples both pictures have; w or h <= 0 leaves it empty.
    const int32_t left = std::max<int32_t>(x, 0);
    const int32_t top = std::max<int32_t>(y, 0);
    const int32_t right = std::min({int32_t(x) + w, width, from.width});
    const int32_t bottom = std::min({int32_t(y) + h, height, from.height});
    if (left >= right) return;
    const PictureKernels& k = *kernels().picture;
    for (int32_t r = top; r < bottom; ++r)
        k.clip(rows[r] + left, from.rows[r] + left, right - left, low, high);
}

}  // namespace tarnel
