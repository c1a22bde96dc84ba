// Test blocks and pictures for the transform tests.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "kernels/block_size.h"
#include "picture/picture.h"

namespace tarnel::test {

using Block = std::array<int16_t, kDctBlockSamples>;

inline Block uniformBlock(std::mt19937& rng, int low, int high) {
    std::uniform_int_distribution<int> value(low, high);
    Block b;
    for (int16_t& s : b) s = int16_t(value(rng));
    return b;
}

// A picture of uniform random samples in [low, high].
inline void randomize(Picture& p, std::mt19937& rng, int low, int high) {
    std::uniform_int_distribution<int> value(low, high);
    for (int32_t i = 0; i < p.samples(); ++i) p.data()[i] = int16_t(value(rng));
}

}  // namespace tarnel::test
