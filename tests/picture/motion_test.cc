/*
 * Checks motion compensation, which reads a displaced block of the reference for each block of a
 * grid and copies it to the destination, subtracts it or adds it. The fixture supplies a reference
 * whose samples depend on their position and a field of zero vectors. Tests change single vectors,
 * fill the destination, run compensate and compare the result with reference samples chosen by
 * coordinates. Reads beyond the picture must give the nearest edge sample, and the arithmetic must
 * wrap at 16 bits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel {
namespace {

// A canvas-sized reference with a distinct-looking value everywhere, and a field of vectors.
class MotionCompensation : public testing::Test {
protected:
    MotionCompensation() : vectors(kBlocksPerFrame, MotionVector{0, 0}) {
        for (int y = 0; y < kCanvasHeight; ++y) {
            // One step right adds 3 and one step down subtracts 7, so a read that is off by one
            // column or row gives a wrong value. The range is -2009 to 1053, which fits a sample
            // without wrapping.
            for (int x = 0; x < kCanvasWidth; ++x) reference.rows[y][x] = int16_t(x * 3 - y * 7);
        }
    }
    void compensate(const BlockGrid& grid, Compensation kind) {
        motionCompensate(destination, reference, vectors.data(), grid, kind);
    }
    // Vectors lie in raster order. With 44 blocks across, vector(2, 1) is element 1 * 44 + 2 = 46.
    MotionVector& vector(int bx, int by) { return vectors[by * kBlockCols + bx]; }

    Picture reference{kCanvasWidth, kCanvasHeight};
    Picture destination{kCanvasWidth, kCanvasHeight};
    std::vector<MotionVector> vectors;
};

TEST_F(MotionCompensation, ZeroFieldCopyReproducesTheReference) {
    destination.fill(1);
    compensate(kCanvasGrid, Compensation::copy);
    for (int i = 0; i < kCanvasSamples; ++i) {
        ASSERT_EQ(destination.data()[i], reference.data()[i]) << i;
    }
}

// The grid comes from the argument: a grid of 3 x 2 blocks of 4 at (8, 4) on a small picture
// writes exactly its 12 x 8 samples, with the vectors taken in raster order.
TEST(MotionCompensationGrid, SmallGridWritesOnlyItsBlocks) {
    Picture reference(24, 16), destination(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) reference.rows[y][x] = int16_t(100 * y + x);
    // Block size 4, left 8, top 4, then 3 columns and 2 rows: the grid covers columns 8 to 19 and
    // rows 4 to 11.
    const BlockGrid grid{4, 8, 4, 3, 2};
    std::vector<MotionVector> vectors(6, MotionVector{0, 0});
    // Element 4 is 1 * 3 + 1, so the row length must come from this grid and not from the canvas's
    // block columns.
    vectors[4] = {1, -1};  // block (1, 1)
    // The reference holds 0 to 1523, so -1 cannot be mistaken for a copied sample.
    destination.fill(-1);
    motionCompensate(destination, reference, vectors.data(), grid, Compensation::copy);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            const bool inside = x >= 8 && x < 20 && y >= 4 && y < 12;
            const bool moved = x >= 12 && x < 16 && y >= 8 && y < 12;
            const int16_t expected = !inside ? -1
                                     : moved ? reference.rows[y - 1][x + 1]
                                             : reference.rows[y][x];
            ASSERT_EQ(destination.rows[y][x], expected) << x << "," << y;
        }
    }
}

TEST_F(MotionCompensation, ZeroFieldSubtractOfIdenticalPicturesIsZero) {
    destination.assign(reference);
    compensate(kCanvasGrid, Compensation::subtract);
    for (int i = 0; i < kCanvasSamples; ++i) ASSERT_EQ(destination.data()[i], 0) << i;
}

TEST_F(MotionCompensation, WindowGridTouchesOnlyTheWindow) {
    for (Compensation kind : {Compensation::subtract, Compensation::copy, Compensation::add}) {
        // Refilled for each kind, because the previous pass has changed the window.
        destination.fill(1234);
        compensate(kWindowGrid, kind);
        for (int y = 0; y < kCanvasHeight; ++y) {
            for (int x = 0; x < kCanvasWidth; ++x) {
                // The window is 176 x 144 and centred: (352 - 176) / 2 = 88 and (288 - 144) / 2 =
                // 72.
                const bool inside = x >= 88 && x <= 263 && y >= 72 && y <= 215;
                const int16_t p = reference.rows[y][x];
                const int16_t expected = !inside                          ? 1234
                                         : kind == Compensation::subtract ? int16_t(1234 - p)
                                         : kind == Compensation::copy     ? p
                                                                          : int16_t(1234 + p);
                ASSERT_EQ(destination.rows[y][x], expected)
                    << "kind " << int(kind) << " column " << x << " row " << y;
            }
        }
    }
}

TEST_F(MotionCompensation, DisplacedBlockReadsItsReference) {
    // The vector moves the place that is read, not the place written: the sample at column 16, row
    // 8 comes from column 19, row 6.
    vector(2, 1) = {3, -2};  // block at columns 16...23, rows 8...15
    destination.fill(0);
    compensate(kCanvasGrid, Compensation::copy);
    // These 32 x 24 samples hold the moved block and its neighbours on all sides, which must still
    // copy straight across.
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool moved = x >= 16 && x < 24 && y >= 8 && y < 16;
            const int16_t expected = moved ? reference.rows[y - 2][x + 3] : reference.rows[y][x];
            ASSERT_EQ(destination.rows[y][x], expected) << "column " << x << " row " << y;
        }
    }
}

struct EdgeSample {
    int column, row;              // in the destination
    int sourceColumn, sourceRow;  // the reference sample it must hold
};

// One block of the grid gets the vector v while the others keep zero; samples lists the positions
// to check and where each must come from.
struct EdgeCase {
    const char* name;
    BlockGrid grid;
    int bx, by;
    MotionVector v;
    std::vector<EdgeSample> samples;
};

class EdgeExtension : public MotionCompensation, public testing::WithParamInterface<EdgeCase> {};

// The limit applies to each sample, not to the block as a whole. In aboveLeft with {-3, -2}, the
// sample at (2, 1) would read (-1, -1) and gets (0, 0), while (5, 3) reads (2, 1) as usual.
TEST_P(EdgeExtension, OutsideReadsTheNearestEdgeSample) {
    const EdgeCase& t = GetParam();
    vector(t.bx, t.by) = t.v;
    destination.fill(0);
    compensate(t.grid, Compensation::copy);
    for (const EdgeSample& s : t.samples) {
        EXPECT_EQ(destination.rows[s.row][s.column], reference.rows[s.sourceRow][s.sourceColumn])
            << "column " << s.column << " row " << s.row;
    }
}

// Written as a difference because 2147483648 does not fit a 32-bit int.
constexpr int32_t kMin = -2147483647 - 1;
constexpr int32_t kMax = 2147483647;

// In extremeVector, 344 + kMax exceeds 32 bits, yet the read must still land on column 351. In
// windowBlock, column 88 - 90 = -2 reads column 0 while 91 - 90 = 1 is read as it is, so the limit
// is the picture's edge and not the window's.
INSTANTIATE_TEST_SUITE_P(
    Picture, EdgeExtension,
    testing::Values(
        EdgeCase{"aboveLeft",
                 kCanvasGrid,
                 0,
                 0,
                 {-3, -2},
                 {{0, 0, 0, 0}, {2, 1, 0, 0}, {3, 2, 0, 0}, {5, 3, 2, 1}, {7, 7, 4, 5}}},
        EdgeCase{"belowRight",
                 kCanvasGrid,
                 43,
                 35,
                 {5, 6},
                 {{344, 280, 349, 286},
                  {346, 281, 351, 287},
                  {351, 287, 351, 287},
                  {345, 280, 350, 286}}},
        EdgeCase{
            "farOutside", kCanvasGrid, 0, 0, {-10000, 100000}, {{0, 0, 0, 287}, {7, 7, 0, 287}}},
        EdgeCase{"extremeVector",
                 kCanvasGrid,
                 43,
                 0,
                 {kMax, kMin},
                 {{344, 0, 351, 0}, {351, 7, 351, 0}}},
        EdgeCase{"windowBlock", kWindowGrid, 0, 0, {-90, 0}, {{88, 72, 0, 72}, {91, 75, 1, 75}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    const char* name;
    Compensation kind;
    int16_t d, p, expected;
};

class WrapAround : public MotionCompensation, public testing::WithParamInterface<WrapCase> {};

// Wrapping sets this apart from the saturating addConstant and subtract of Picture. Both pictures
// are filled again for each grid, since subtract and add change the destination.
TEST_P(WrapAround, PlainSixteenBitArithmetic) {
    for (BlockGrid grid : {kCanvasGrid, kWindowGrid}) {
        destination.fill(GetParam().d);
        reference.fill(GetParam().p);
        compensate(grid, GetParam().kind);
        // Both positions lie inside the window, the second at its bottom right corner, so the
        // checks hold for either grid.
        EXPECT_EQ(destination.rows[100][100], GetParam().expected) << "block size " << grid.size;
        EXPECT_EQ(destination.rows[215][263], GetParam().expected) << "block size " << grid.size;
    }
}

// Results keep the low 16 bits: 32767 + 1 gives -32768, and -32768 + -32768 = -65536 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Picture, WrapAround,
    testing::Values(WrapCase{"subtractBelowMin", Compensation::subtract, -32768, 1, 32767},
                    WrapCase{"subtractAboveMax", Compensation::subtract, 32767, -1, -32768},
                    WrapCase{"addAboveMax", Compensation::add, 32767, 1, -32768},
                    WrapCase{"addBelowMin", Compensation::add, -32768, -32768, 0},
                    WrapCase{"subtractPlain", Compensation::subtract, 10, 3, 7},
                    WrapCase{"copy", Compensation::copy, 10, -32768, -32768}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnel
