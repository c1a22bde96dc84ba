#include "picture/picture.h"

#include <new>

#include "picture/sample_memory.h"

namespace tarnel {

namespace {
// Sample blocks start on a cache line so that vector loads of a row never split one needlessly.
constexpr size_t kSampleAlignment = 64;

size_t alignedBytes(size_t count) {
    return (count * sizeof(int16_t) + kSampleAlignment - 1) / kSampleAlignment * kSampleAlignment;
}
}  // namespace

void Picture::adopt(std::shared_ptr<int16_t> owner, int16_t* start, int16_t newWidth,
                    int16_t newHeight) {
    samples_ = std::move(owner);
    rowTable_.resize(size_t(newHeight));
    width = newWidth;
    height = newHeight;
    rows = rowTable_.data();
    for (int32_t y = 0; y < height; ++y) rows[y] = start + size_t(y) * size_t(width);
}

void Picture::create(int16_t newWidth, int16_t newHeight) {
    destroy();
    if (newWidth <= 0 || newHeight <= 0) return;
    // aligned_alloc takes a multiple of the alignment.
    auto* start = static_cast<int16_t*>(
        std::aligned_alloc(kSampleAlignment, alignedBytes(size_t(newWidth) * size_t(newHeight))));
    if (!start) throw std::bad_alloc();
    adopt(std::shared_ptr<int16_t>(start, [](int16_t* p) { std::free(p); }), start, newWidth,
          newHeight);
}

void Picture::createZeroedSet(Picture* pictures, int count, int16_t newWidth, int16_t newHeight) {
    const size_t stride = alignedBytes(size_t(newWidth) * size_t(newHeight)) / sizeof(int16_t);
    const std::shared_ptr<int16_t> block = zeroedSamples(stride * size_t(count));
    for (int i = 0; i < count; ++i) {
        pictures[i].destroy();
        // Each picture keeps the whole block alive, through its own start.
        int16_t* start = block.get() + stride * size_t(i);
        pictures[i].adopt(std::shared_ptr<int16_t>(block, start), start, newWidth, newHeight);
    }
}

void Picture::destroy() {
    rows = nullptr;
    rowTable_ = {};
    samples_.reset();
    width = 0;
    height = 0;
}

}  // namespace tarnel
