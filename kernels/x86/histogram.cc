// Histogram counting with SSE2.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "kernels/histogram_count.h"
#include "kernels/variants.h"

namespace tarnel {
namespace {

// countLowBytes spreads samples over sixteen tables of 256 bins (17 KB, within L1
// beside the samples). A run of one value, a flat picture or the zeros of quantized levels,
// then makes sixteen chains of increments, one bin each, each taken only every sixteenth
// sample, so no increment waits on the store of the one before it: the time per sample is
// about the same whatever the content.
constexpr size_t kTables = 16;
// Tables 1 KB apart would put one bin of every fourth table at the same address modulo 4 KB,
// and the processor's check of a load against earlier stores, which compares only those low
// bits, would then stall the other chains on every flat run. 1,088 bytes apart (an odd number
// of 64-byte lines) keeps the sixteen apart.
constexpr size_t kTableStride = kHistogramByteBins + 16;
constexpr size_t kLanes = 8;  // samples in one SSE2 register

__m128i load(const int16_t* s) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
}

// The least (greatest) of the eight lanes.
int16_t lowestLane(__m128i v) {
    v = _mm_min_epi16(v, _mm_srli_si128(v, 8));
    v = _mm_min_epi16(v, _mm_srli_si128(v, 4));
    v = _mm_min_epi16(v, _mm_srli_si128(v, 2));
    return static_cast<int16_t>(_mm_cvtsi128_si32(v));
}
int16_t highestLane(__m128i v) {
    v = _mm_max_epi16(v, _mm_srli_si128(v, 8));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 4));
    v = _mm_max_epi16(v, _mm_srli_si128(v, 2));
    return static_cast<int16_t>(_mm_cvtsi128_si32(v));
}

SampleExtent countLowBytesSse2(const int16_t* s, size_t samples, int32_t* counts) {
    alignas(64) int32_t t[kTables][kTableStride] = {};
    __m128i low = _mm_set1_epi16(s[0]);
    __m128i high = low;
    size_t i = 0;
    for (; i + kTables <= samples; i += kTables) {
        const __m128i a = load(s + i);
        const __m128i b = load(s + i + kLanes);
        low = _mm_min_epi16(low, _mm_min_epi16(a, b));
        high = _mm_max_epi16(high, _mm_max_epi16(a, b));
        // Four samples per 64-bit word: one load, then each low byte by a shift.
        for (size_t k = 0; k < kTables; k += 4) {
            uint64_t four;
            std::memcpy(&four, s + i + k, sizeof four);
            ++t[k][four & 0xFF];
            ++t[k + 1][(four >> 16) & 0xFF];
            ++t[k + 2][(four >> 32) & 0xFF];
            ++t[k + 3][(four >> 48) & 0xFF];
        }
    }
    SampleExtent extent{lowestLane(low), highestLane(high)};
    for (; i < samples; ++i) {
        ++t[0][static_cast<uint8_t>(s[i])];
        extent.low = std::min(extent.low, s[i]);
        extent.high = std::max(extent.high, s[i]);
    }
    for (size_t bin = 0; bin < kHistogramByteBins; ++bin) {
        int32_t sum = 0;
        for (size_t k = 0; k < kTables; ++k) sum += t[k][bin];
        counts[bin] = sum;
    }
    return extent;
}

// countRange: pictures of quantized levels are mostly long runs of one value, so a group of
// eight samples equal to the last value seen is counted at once.
void countRangeSse2(const int16_t* s, size_t samples, int32_t low, int32_t* const t[4]) {
    size_t i = 0;
    int16_t last = s[0];
    __m128i run = _mm_set1_epi16(last);
    for (; i + kLanes <= samples; i += kLanes) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(load(s + i), run)) == 0xFFFF) {
            t[0][last - low] += kLanes;
            continue;
        }
        for (size_t k = 0; k < kLanes; ++k) ++t[k % 4][s[i + k] - low];
        last = s[i + kLanes - 1];
        run = _mm_set1_epi16(last);
    }
    histogram::countFrom(s, i, samples, low, t);
}

}  // namespace

const HistogramKernels kHistogramSse2{countLowBytesSse2, countRangeSse2};

}  // namespace tarnel
