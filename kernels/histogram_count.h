// The sample loop both histogram variants share. Internal to the kernels library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel::histogram {

// Adds samples s[from..samples-1] to the tables t[0..3] at index sample - low, spreading
// neighbours over the four.
inline void countFrom(const int16_t* s, size_t from, size_t samples, int32_t low,
                      int32_t* const t[4]) {
    size_t i = from;
    for (; i + 4 <= samples; i += 4) {
        ++t[0][s[i] - low];
        ++t[1][s[i + 1] - low];
        ++t[2][s[i + 2] - low];
        ++t[3][s[i + 3] - low];
    }
    for (; i < samples; ++i) ++t[0][s[i] - low];
}

}  // namespace tarnel::histogram
