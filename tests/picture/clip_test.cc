/*
 * Fills pictures with known sample values, clips them and compares the samples one by one with the
 * expected results. The parameterized suites cover the value range, in place and from a second
 * picture, and the way a rectangle is cut to the bounds of both pictures. A last test fixes what
 * reversed bounds give.
 */
#include <gtest/gtest.h>

#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel {
namespace {

struct ClipValue {
    int16_t sample;
    int16_t expected;
};

class ClipToByteRange : public testing::TestWithParam<ClipValue> {};

TEST_P(ClipToByteRange, InPlace) {
    Picture p(kCanvasWidth, kCanvasHeight);
    p.fill(GetParam().sample);
    p.clip(0, 255, 0, 0, 352, 288);
    for (int i = 0; i < p.samples(); ++i) ASSERT_EQ(p.data()[i], GetParam().expected) << i;
}

TEST_P(ClipToByteRange, FromSourceLeavesSourceAlone) {
    Picture p(16, 8);
    Picture source(16, 8);
    // No case expects 77, so a sample that clip skips fails the check below.
    p.fill(77);
    source.fill(GetParam().sample);
    p.clip(0, 255, 0, 0, 16, 8, &source);
    for (int i = 0; i < p.samples(); ++i) {
        ASSERT_EQ(p.data()[i], GetParam().expected) << i;
        ASSERT_EQ(source.data()[i], GetParam().sample) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Picture, ClipToByteRange,
                         testing::Values(ClipValue{-7, 0}, ClipValue{300, 255}, ClipValue{0, 0},
                                         ClipValue{128, 128}, ClipValue{255, 255},
                                         ClipValue{-32768, 0}, ClipValue{32767, 255}));

struct ClipRectangle {
    const char* name;
    int16_t x, y, w, h;
    int16_t sourceWidth, sourceHeight;
    // The samples expected to change: columns [left, right), rows [top, bottom).
    int left, top, right, bottom;
};

class ClipRectangles : public testing::TestWithParam<ClipRectangle> {};

TEST_P(ClipRectangles, TouchOnlyTheClampedRectangle) {
    const ClipRectangle& t = GetParam();
    Picture p(10, 8);
    Picture source(t.sourceWidth, t.sourceHeight);
    p.fill(-1);
    // The outcomes stay distinct: a clipped source sample gives 255, an untouched one stays -1,
    // and clipping the picture's own -1 would give 0.
    source.fill(300);
    p.clip(0, 255, t.x, t.y, t.w, t.h, &source);
    for (int r = 0; r < p.height; ++r) {
        for (int c = 0; c < p.width; ++c) {
            const bool inside = c >= t.left && c < t.right && r >= t.top && r < t.bottom;
            ASSERT_EQ(p.rows[r][c], inside ? 255 : -1) << "column " << c << " row " << r;
        }
    }
}

// In aboveLeft, x -2 with w 5 covers columns -2 to 2, of which [0, 3) remain. In smallerSource the
// 4 x 3 source sets the limit, not the 10 x 8 picture. Cases that change nothing use an empty
// range, 0 to 0.
INSTANTIATE_TEST_SUITE_P(
    Picture, ClipRectangles,
    testing::Values(ClipRectangle{"inside", 2, 1, 3, 4, 10, 8, 2, 1, 5, 5},
                    ClipRectangle{"zeroWidth", 2, 1, 0, 4, 10, 8, 0, 0, 0, 0},
                    ClipRectangle{"zeroHeight", 2, 1, 3, 0, 10, 8, 0, 0, 0, 0},
                    ClipRectangle{"negativeSize", 5, 5, -3, -3, 10, 8, 0, 0, 0, 0},
                    ClipRectangle{"aboveLeft", -2, -3, 5, 5, 10, 8, 0, 0, 3, 2},
                    ClipRectangle{"belowRight", 7, 6, 30, 30, 10, 8, 7, 6, 10, 8},
                    ClipRectangle{"wholeAndMore", -100, -100, 32767, 32767, 10, 8, 0, 0, 10, 8},
                    ClipRectangle{"beyondEdge", 12, 9, 4, 4, 10, 8, 0, 0, 0, 0},
                    ClipRectangle{"smallerSource", 0, 0, 10, 8, 4, 3, 0, 0, 4, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Clip, LowIsTestedBeforeHigh) {
    Picture p(3, 1);
    p.rows[0][0] = 3;
    p.rows[0][1] = 7;
    p.rows[0][2] = 12;
    // The 7 shows the order: below 10, it becomes 10 and is not held to 5 afterwards, while
    // testing the high bound first would give 5.
    p.clip(10, 5, 0, 0, 3, 1);
    EXPECT_EQ(p.rows[0][0], 10);
    EXPECT_EQ(p.rows[0][1], 10);
    EXPECT_EQ(p.rows[0][2], 5);
}

}  // namespace
}  // namespace tarnel
