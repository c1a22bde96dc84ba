#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "motion/motion.h"

namespace tarnel {
namespace {

constexpr int kWidth = 176, kHeight = 144;
// 4x4 blocks over the plane: 44 x 36 of them.
constexpr int kBlockCols = kWidth / 4, kBlockRows = kHeight / 4, kBlocks = kBlockCols * kBlockRows;

// A frame of random texture, and the same texture moved by (mx, my): sample (x, y) of the
// moved frame is sample (x + mx, y + my) of the first, so the search should answer (mx, my).
struct ShiftedPair {
    std::vector<uint8_t> reference, current;
    ShiftedPair(int mx, int my) : reference(kWidth * kHeight), current(kWidth * kHeight) {
        std::mt19937 random(11);
        for (auto& s : reference) s = static_cast<uint8_t>(random());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int sx = std::clamp(x + mx, 0, kWidth - 1);
                const int sy = std::clamp(y + my, 0, kHeight - 1);
                current[y * kWidth + x] = reference[sy * kWidth + sx];
            }
    }
    LumaPlane plane(const std::vector<uint8_t>& v) const {
        return {v.data(), kWidth, kHeight, kWidth};
    }
};

struct Shift {
    int mx, my;
};

TEST(MotionSearch, FindsAUniformShiftAwayFromTheEdges) {
    for (const Shift s : {Shift{3, -2}, Shift{-8, 7}, Shift{7, -8}, Shift{0, 0}}) {
        const ShiftedPair pair(s.mx, s.my);
        std::vector<MotionVector> v(kBlocks);
        estimateFrameMotion(pair.plane(pair.current), pair.plane(pair.reference), {4, 8}, v.data());
        for (int r = 2; r < kBlockRows - 2; ++r)
            for (int c = 2; c < kBlockCols - 2; ++c) {
                ASSERT_EQ(v[r * kBlockCols + c].dx, s.mx) << r << " " << c;
                ASSERT_EQ(v[r * kBlockCols + c].dy, s.my) << r << " " << c;
            }
    }
}

TEST(MotionSearch, EdgeBlocksNeverReferenceOutsideThePlane) {
    const ShiftedPair pair(-8, -8);
    std::vector<MotionVector> v(kBlocks);
    estimateFrameMotion(pair.plane(pair.current), pair.plane(pair.reference), {4, 8}, v.data());
    for (int c = 0; c < kBlockCols; ++c) {
        EXPECT_GE(c * 4 + v[c].dx, 0);
        EXPECT_GE(v[c].dy, 0) << "block row 0 cannot look up";
    }
}

TEST(MotionSearch, TiesGoToTheShorterVectorThenRasterOrder) {
    // A flat frame: every candidate costs the same, so (0, 0) wins.
    std::vector<uint8_t> flat(kWidth * kHeight, 90);
    const LumaPlane plane{flat.data(), kWidth, kHeight, kWidth};
    std::vector<MotionVector> v(kBlocks);
    estimateFrameMotion(plane, plane, {4, 8}, v.data());
    for (const MotionVector m : v) ASSERT_TRUE(m.dx == 0 && m.dy == 0);

    // Vertical stripes of period 2: every even dx matches. One changed reference sample,
    // (9, 9), spoils the candidates of block (2, 2) that reach it, among them (0, 0), (-2, 0)
    // and (0, -2). Of the exact matches left, (2, 0) and (0, 2) are the shortest; raster order
    // (dy first) takes (2, 0), and longer exact matches such as (-4, 0) lose.
    std::vector<uint8_t> reference(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) reference[y * kWidth + x] = (x & 1) ? 200 : 20;
    const std::vector<uint8_t> current = reference;
    reference[9 * kWidth + 9] = 20;
    estimateFrameMotion({current.data(), kWidth, kHeight, kWidth},
                        {reference.data(), kWidth, kHeight, kWidth}, {4, 8}, v.data());
    const MotionVector m = v[2 * kBlockCols + 2];
    EXPECT_EQ(m.dx, 2);
    EXPECT_EQ(m.dy, 0);
}

}  // namespace
}  // namespace tarnel
