// The plain histogram counting: one table by low byte, four tables over a range.
#include <algorithm>

#include "kernels/histogram_count.h"
#include "kernels/variants.h"

namespace tarnel {
namespace {

SampleExtent countLowBytesReference(const int16_t* s, size_t samples, int32_t* counts) {
    std::fill_n(counts, kHistogramByteBins, 0);
    SampleExtent extent{s[0], s[0]};
    for (size_t i = 0; i < samples; ++i) {
        ++counts[static_cast<uint8_t>(s[i])];
        extent.low = std::min(extent.low, s[i]);
        extent.high = std::max(extent.high, s[i]);
    }
    return extent;
}

void countRangeReference(const int16_t* s, size_t samples, int32_t low, int32_t* const t[4]) {
    histogram::countFrom(s, 0, samples, low, t);
}

}  // namespace

const HistogramKernels kHistogramReference{countLowBytesReference, countRangeReference};

}  // namespace tarnel
