#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "picture/picture.h"

namespace tarnel {
namespace {

struct Point {
    int column;
    int row;
    auto operator<=>(const Point&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.column << ", " << p.row << ")";
}

constexpr int16_t kInk = 9;

// The samples a line sets on a blank 32 x 24 picture, in raster order.
std::vector<Point> drawn(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Picture p(32, 24);
    p.fill(0);
    p.drawLine(x0, y0, x1, y1, kInk);
    std::vector<Point> points;
    for (int r = 0; r < p.height; ++r) {
        for (int c = 0; c < p.width; ++c) {
            if (p.rows[r][c] == kInk) points.push_back({c, r});
        }
    }
    return points;
}

struct LineCase {
    const char* name;
    int32_t x0, y0, x1, y1;
    std::vector<Point> expected;
};

class DrawLine : public testing::TestWithParam<LineCase> {};

TEST_P(DrawLine, SetsExactlyTheseSamples) {
    const LineCase& t = GetParam();
    std::vector<Point> expected = t.expected;
    std::sort(expected.begin(), expected.end(), [](Point a, Point b) {
        return Point{a.row, a.column} < Point{b.row, b.column};
    });
    EXPECT_EQ(drawn(t.x0, t.y0, t.x1, t.y1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Picture, DrawLine,
    testing::Values(
        LineCase{"point", 10, 5, 10, 5, {}},
        LineCase{"horizontal", 10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
        LineCase{"horizontalReversed", 14, 5, 10, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
        LineCase{"verticalUp", 10, 9, 10, 5, {{10, 5}, {10, 6}, {10, 7}, {10, 8}}},
        LineCase{"verticalDown", 10, 5, 10, 9, {{10, 5}, {10, 6}, {10, 7}, {10, 8}}},
        LineCase{"slopeHalf", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        LineCase{"slopeTwo", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        LineCase{"slopeMinusTwo", 0, 4, 2, 0, {{2, 0}, {1, 1}, {1, 2}, {0, 3}}},
        LineCase{"slopeMinusTwoReversed", 2, 0, 0, 4, {{2, 0}, {1, 1}, {1, 2}, {0, 3}}},
        LineCase{"slopeMinusHalf", 0, 1, 4, -1, {{0, 1}, {1, 0}, {2, 0}, {3, 0}}},
        LineCase{"slopeOne", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        LineCase{"slopeMinusOne", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}}},
        LineCase{"leftOutside", -3, 10, 3, 10, {{0, 10}, {1, 10}, {2, 10}}},
        LineCase{"rightOutside", 29, 2, 40, 2, {{29, 2}, {30, 2}, {31, 2}}},
        LineCase{"verticalLeftOfPicture", -1, 0, -1, 5, {}},
        LineCase{"verticalRightOfPicture", 32, 0, 32, 5, {}},
        LineCase{"verticalAcrossTop", 3, -2, 3, 2, {{3, 0}, {3, 1}}},
        LineCase{"horizontalAbovePicture", 0, -1, 5, -1, {}},
        LineCase{"horizontalBelowPicture", 0, 24, 5, 24, {}},
        // Steep, partly above the picture: rows -2 and -1 are skipped one by one.
        LineCase{"steepAcrossTop", 0, -2, 1, 2, {{0, 0}, {0, 1}}},
        // Columns -0.75 ... -0.25 truncate toward zero, to column 0.
        LineCase{"steepColumnTowardZero", -1, 0, 0, 4, {{0, 1}, {0, 2}, {0, 3}}},
        // x-major, entering the picture from the left below row 0.
        LineCase{"shallowAcrossCorner", -2, -1, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawLine, SlopeIsSinglePrecisionAndPositionTruncated) {
    // 14 / 20 as a float is 0.699999988...; ten columns on, 6.99999988 truncates to row 6.
    // An exact or double slope, or a product rounded to float, would give row 7.
    Picture p(32, 24);
    p.fill(0);
    p.drawLine(0, 0, 20, 14, kInk);
    EXPECT_EQ(p.rows[6][10], kInk);
    EXPECT_EQ(p.rows[7][10], 0);
}

}  // namespace
}  // namespace tarnel
