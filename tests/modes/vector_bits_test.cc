// Bits of a frame's vectors on small hand-made fields.
#include <gtest/gtest.h>

#include <vector>

#include "modes/modes.h"

namespace tarnel {
namespace {

struct FieldCase {
    const char* name;
    std::vector<std::pair<int, MotionVector>> set;  // block index (raster order) and vector
    MotionVector everywhere;
    int32_t bits;
};

class VectorBits : public ::testing::TestWithParam<FieldCase> {};

TEST_P(VectorBits, Frame) {
    const FieldCase& c = GetParam();
    std::vector<MotionVector> frame(kBlocksPerFrame, c.everywhere);
    for (const auto& [block, v] : c.set) frame[block] = v;
    EXPECT_EQ(motionVectorBits(frame.data()), c.bits);
}

constexpr int kEndOfRow0 = kBlockCols - 1;

INSTANTIATE_TEST_SUITE_P(
    Fields, VectorBits,
    ::testing::Values(
        FieldCase{"zero", {}, {0, 0}, 3168},
        // The first block of row 1 is predicted from the last of row 0, and pays to come back.
        FieldCase{"crossRow", {{kEndOfRow0, {5, 0}}}, {0, 0}, 3186},
        FieldCase{"allSame", {}, {-8, -4}, 3187},
        FieldCase{"plusThree", {{100, {3, 0}}}, {0, 0}, 3168 - 4 + 18},
        FieldCase{"minusThree", {{100, {-3, 0}}}, {0, 0}, 3168 - 4 + 18},
        FieldCase{"firstBlockDy", {{0, {0, -3}}}, {0, 0}, 3168 - 4 + 18},
        // Differences run to 31 with components in -16..15: 16 then -15 differ by 31.
        FieldCase{"widest", {{0, {-16, 0}}, {1, {15, 0}}}, {0, 0}, 3168 - 6 + 14 + 5 + 13},
        // Beyond the table a difference costs what 32 does.
        FieldCase{"beyondTable", {{0, {1000, 0}}}, {0, 0}, 3168 - 4 + (3 + 1) + (3 + 1)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnel
