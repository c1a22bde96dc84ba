// Histogram counting with SSE2. Pictures of quantized levels are mostly long runs of one
// value: a group of eight samples equal to the last value seen is counted at once.
#include <emmintrin.h>

#include "kernels/histogram_count.h"
#include "kernels/variants.h"

namespace tarnel {
namespace {

template <class Index>
void countRuns(const int16_t* s, size_t samples, Index index, int32_t* const t[4]) {
    size_t i = 0;
    int16_t last = s[0];
    __m128i run = _mm_set1_epi16(last);
    for (; i + 8 <= samples; i += 8) {
        const __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(group, run)) == 0xFFFF) {
            t[0][index(last)] += 8;
            continue;
        }
        ++t[0][index(s[i])];
        ++t[1][index(s[i + 1])];
        ++t[2][index(s[i + 2])];
        ++t[3][index(s[i + 3])];
        ++t[0][index(s[i + 4])];
        ++t[1][index(s[i + 5])];
        ++t[2][index(s[i + 6])];
        ++t[3][index(s[i + 7])];
        last = s[i + 7];
        run = _mm_set1_epi16(last);
    }
    histogram::countFrom(s, i, samples, index, t);
}

bool countBytesSse2(const int16_t* s, size_t samples, int32_t* const t[4]) {
    uint16_t outside = 0;
    countRuns(s, samples, histogram::ByteIndex{outside}, t);
    return outside == 0;
}

void countRangeSse2(const int16_t* s, size_t samples, int32_t low, int32_t* const t[4]) {
    countRuns(s, samples, histogram::RangeIndex{low}, t);
}

}  // namespace

const HistogramKernels kHistogramSse2{countBytesSse2, countRangeSse2};

}  // namespace tarnel
