#include "picture/picture.h"

#include <new>

namespace tarnel {

namespace {
// Sample blocks start on a cache line so that vector loads of a row never split one needlessly.
constexpr size_t kSampleAlignment = 64;
}  // namespace

void Picture::create(int16_t newWidth, int16_t newHeight) {
    destroy();
    if (newWidth <= 0 || newHeight <= 0) return;
    const size_t count = size_t(newWidth) * size_t(newHeight);
    // aligned_alloc takes a multiple of the alignment.
    const size_t bytes =
        (count * sizeof(int16_t) + kSampleAlignment - 1) / kSampleAlignment * kSampleAlignment;
    samples_.reset(static_cast<int16_t*>(std::aligned_alloc(kSampleAlignment, bytes)));
    if (!samples_) throw std::bad_alloc();
    rowTable_.resize(size_t(newHeight));
    width = newWidth;
    height = newHeight;
    rows = rowTable_.data();
    for (int32_t y = 0; y < height; ++y) rows[y] = samples_.get() + size_t(y) * size_t(width);
}

void Picture::destroy() {
    rows = nullptr;
    rowTable_ = {};
    samples_.reset();
    width = 0;
    height = 0;
}

}  // namespace tarnel
