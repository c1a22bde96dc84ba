// The plain histogram counting, four samples at a time over four tables.
#include "kernels/histogram_count.h"
#include "kernels/variants.h"

namespace tarnel {
namespace {

bool countBytesReference(const int16_t* s, size_t samples, int32_t* const t[4]) {
    uint16_t outside = 0;
    histogram::countFrom(s, 0, samples, histogram::ByteIndex{outside}, t);
    return outside == 0;
}

void countRangeReference(const int16_t* s, size_t samples, int32_t low, int32_t* const t[4]) {
    histogram::countFrom(s, 0, samples, histogram::RangeIndex{low}, t);
}

}  // namespace

const HistogramKernels kHistogramReference{countBytesReference, countRangeReference};

}  // namespace tarnel
