// The sample loops both histogram variants share. Internal to the kernels library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel::histogram {

// Adds samples s[from..samples-1] to the tables t[0..3] at index(sample), spreading
// neighbours over the four.
template <class Index>
void countFrom(const int16_t* s, size_t from, size_t samples, Index index, int32_t* const t[4]) {
    size_t i = from;
    for (; i + 4 <= samples; i += 4) {
        ++t[0][index(s[i])];
        ++t[1][index(s[i + 1])];
        ++t[2][index(s[i + 2])];
        ++t[3][index(s[i + 3])];
    }
    for (; i < samples; ++i) ++t[0][index(s[i])];
}

// Samples 0..255 by their low byte, noting in `outside` any bit above it.
struct ByteIndex {
    uint16_t& outside;
    uint16_t operator()(int16_t v) const {
        outside |= uint16_t(v) & 0xFF00;
        return uint16_t(v) & 0xFF;
    }
};

struct RangeIndex {
    int32_t low;
    int32_t operator()(int16_t v) const { return v - low; }
};

}  // namespace tarnel::histogram
