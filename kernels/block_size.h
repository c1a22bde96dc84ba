// The transform block: 8x8 samples.
#pragma once

namespace tarnel {

inline constexpr int kDctSize = 8;
inline constexpr int kDctBlockSamples = kDctSize * kDctSize;

}  // namespace tarnel
