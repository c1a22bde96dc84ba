#include "picture/picture.h"

#include <new>

namespace tarnel {

namespace {
// Sample blocks start on a cache line so that vector loads of a row never split one needlessly.
constexpr std::align_val_t kSampleAlignment{64};
}  // namespace

void Picture::create(int16_t newWidth, int16_t newHeight) {
    destroy();
    if (newWidth <= 0 || newHeight <= 0) return;
    width = newWidth;
    height = newHeight;
    const size_t count = size_t(width) * size_t(height);
    auto* block =
        static_cast<int16_t*>(::operator new[](count * sizeof(int16_t), kSampleAlignment));
    rows = new int16_t*[height];
    for (int32_t y = 0; y < height; ++y) rows[y] = block + size_t(y) * size_t(width);
}

void Picture::destroy() {
    if (rows) {
        ::operator delete[](rows[0], kSampleAlignment);
        delete[] rows;
    }
    rows = nullptr;
    width = 0;
    height = 0;
}

}  // namespace tarnel
