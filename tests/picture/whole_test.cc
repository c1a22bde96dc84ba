/*
 * Checks the operations that run over a whole picture: fill, addConstant and subtract. Sums and
 * differences must stop at the 16-bit limits, and calls return the picture itself so that they can
 * be chained. Subtract has an effect only when the other picture exists and has the same
 * dimensions, and an empty picture passes through all the calls unchanged.
 */
#include <gtest/gtest.h>

#include "picture/picture.h"

namespace tarnel {
namespace {

// a + b and a - b, each saturated to the 16-bit range.
struct SaturationCase {
    int16_t a;
    int16_t b;
    int16_t sum;
    int16_t difference;
};

// One table drives both tests: each case gives a and b once, with the sum for addConstant and the
// difference for subtract.
class Saturation : public testing::TestWithParam<SaturationCase> {};

TEST_P(Saturation, AddConstant) {
    // 33 samples: whole vectors and a tail.
    Picture p(11, 3);
    p.fill(GetParam().a);
    EXPECT_EQ(&p.addConstant(GetParam().b), &p);
    for (int i = 0; i < p.samples(); ++i) ASSERT_EQ(p.data()[i], GetParam().sum) << i;
}

TEST_P(Saturation, Subtract) {
    // 35 samples are no multiple of 8, so here too some are left over after whole vectors.
    Picture p(7, 5);
    Picture other(7, 5);
    p.fill(GetParam().a);
    other.fill(GetParam().b);
    EXPECT_EQ(&p.subtract(&other), &p);
    for (int i = 0; i < p.samples(); ++i) {
        ASSERT_EQ(p.data()[i], GetParam().difference) << i;
        ASSERT_EQ(other.data()[i], GetParam().b) << i;
    }
}

// 0 - -32768 is 32768 and stops at 32767; negating b first would go wrong, as 32768 does not fit
// 16 bits. By contrast, -1 - 32767 is exactly -32768 and needs no limit.
INSTANTIATE_TEST_SUITE_P(
    Picture, Saturation,
    testing::Values(
        SaturationCase{32700, 128, 32767, 32572}, SaturationCase{100, 128, 228, -28},
        SaturationCase{-32768, -1, -32768, -32767}, SaturationCase{-32768, 1, -32767, -32768},
        SaturationCase{30000, -10000, 20000, 32767}, SaturationCase{32767, 32767, 32767, 0},
        SaturationCase{-32768, -32768, -32768, 0}, SaturationCase{-32768, 32767, -1, -32768},
        SaturationCase{32767, -32768, -1, 32767}, SaturationCase{0, -32768, -32768, 32767},
        SaturationCase{-1, 32767, 32766, -32768}, SaturationCase{-100, 0, -100, -100}));

TEST(Subtract, PositionBySamplePosition) {
    Picture p(352, 288);
    Picture other(352, 288);
    for (int i = 0; i < p.samples(); ++i) {
        // The periods 256 and 7 share no factor, so a pair of values recurs only every 1792
        // samples and misaligned operands show. Differences stay within -6 to 255, far from
        // saturation.
        p.data()[i] = int16_t(i % 256);
        other.data()[i] = int16_t(i % 7);
    }
    p.subtract(&other);
    for (int i = 0; i < p.samples(); ++i) ASSERT_EQ(p.data()[i], i % 256 - i % 7) << i;
}

struct MismatchCase {
    const char* name;
    int16_t width;
    int16_t height;
    bool absent;
};

class SubtractMismatch : public testing::TestWithParam<MismatchCase> {};

TEST_P(SubtractMismatch, LeavesEverySample) {
    Picture p(16, 8);
    for (int i = 0; i < p.samples(); ++i) p.data()[i] = int16_t(i - 60);
    Picture other(GetParam().width, GetParam().height);
    other.fill(3);
    // For absent, the other picture is valid and of equal size, so the null pointer alone must
    // prevent the subtraction.
    p.subtract(GetParam().absent ? nullptr : &other);
    for (int i = 0; i < p.samples(); ++i) ASSERT_EQ(p.data()[i], i - 60) << i;
}

// The width case has 8 * 16 = 128 samples, as many as 16 x 8, so comparing sample counts would not
// be enough.
INSTANTIATE_TEST_SUITE_P(Picture, SubtractMismatch,
                         testing::Values(MismatchCase{"absent", 16, 8, true},
                                         MismatchCase{"width", 8, 16, false},
                                         MismatchCase{"narrower", 15, 8, false},
                                         MismatchCase{"height", 16, 7, false},
                                         MismatchCase{"empty", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fill, ThenAddConstant) {
    Picture p(352, 288);
    EXPECT_EQ(&p.fill(0), &p);
    p.addConstant(-5);
    for (int i = 0; i < p.samples(); ++i) ASSERT_EQ(p.data()[i], -5) << i;
}

TEST(WholePicture, EmptyPictureIsLeftAlone) {
    Picture p;
    // Each call returns the picture, so the chain also covers an empty picture subtracted from
    // itself.
    p.fill(1).addConstant(2).subtract(&p);
    p.assign(p);
    EXPECT_TRUE(p.empty());
}

}  // namespace
}  // namespace tarnel
