/*
 * Holds the fast kernels for sums of absolute differences to their reference versions at block
 * sizes 4 and 8. Both get the same random blocks at shifting offsets and must return equal sums.
 * Blocks whose sums are known beforehand then check the fast kernel on its own.
 */
#include "motion/sad.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tarnel {
namespace {

struct Kernels {
    int size;
    SadKernel reference, fast;
};

void PrintTo(const Kernels& k, std::ostream* os) {
    *os << "sad" << k.size;
}

class SadKernels : public ::testing::TestWithParam<Kernels> {};

TEST_P(SadKernels, FastMatchesReferenceOnRandomAndExtremeBlocks) {
    const Kernels k = GetParam();
    constexpr int kStride = 37;  // odd, so loads are unaligned
    // Nine rows and three spare samples leave room for an 8x8 block at the largest offset, 2.
    std::vector<uint8_t> a(kStride * 9 + 3), b(kStride * 9 + 3);
    std::mt19937 random(7);
    auto check = [&](int offset) {
        const uint32_t want = k.reference(a.data() + offset, kStride, b.data() + 1, kStride);
        ASSERT_EQ(k.fast(a.data() + offset, kStride, b.data() + 1, kStride), want);
    };
    for (int trial = 0; trial < 2000; ++trial) {
        for (auto& s : a) s = static_cast<uint8_t>(random());
        for (auto& s : b) s = static_cast<uint8_t>(random());
        check(trial % 3);
    }
    // Largest possible sum, and an all-equal block.
    std::fill(a.begin(), a.end(), 255);
    std::fill(b.begin(), b.end(), 0);
    check(0);
    // For size 8 this is 255 * 64 = 16320.
    EXPECT_EQ(k.fast(a.data(), kStride, b.data(), kStride), 255u * k.size * k.size);
    std::fill(b.begin(), b.end(), 255);
    EXPECT_EQ(k.fast(a.data(), kStride, b.data(), kStride), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, SadKernels,
                         ::testing::Values(Kernels{4, sad4Reference, sad4Fast},
                                           Kernels{8, sad8Reference, sad8Fast}));

}  // namespace
}  // namespace tarnel
