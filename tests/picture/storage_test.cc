/*
 * Checks how a picture holds its samples: one contiguous block reached through row pointers, or
 * nothing at all when a dimension is not positive. It covers recreating a picture, sets of
 * pictures that share one block, and the assign functions, which copy by sample count from the
 * start of the block and not row by row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel {
namespace {

struct Dimensions {
    int16_t width;
    int16_t height;
};

class EmptyPicture : public testing::TestWithParam<Dimensions> {};

TEST_P(EmptyPicture, NonPositiveDimensionGivesNoStorage) {
    Picture p(GetParam().width, GetParam().height);
    EXPECT_TRUE(p.empty());
    EXPECT_EQ(p.rows, nullptr);
    // Both dimensions read zero even if just one was bad: 352 x -5 gives 0 x 0.
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.height, 0);
    EXPECT_EQ(p.data(), nullptr);
    p.destroy();  // releases nothing, and may be repeated
    EXPECT_TRUE(p.empty());
}

INSTANTIATE_TEST_SUITE_P(Picture, EmptyPicture,
                         testing::Values(Dimensions{0, 288}, Dimensions{-1, 288},
                                         Dimensions{352, 0}, Dimensions{352, -5}, Dimensions{0, 0},
                                         Dimensions{-32768, -32768}));

TEST(PictureStorage, RowsAreOneContiguousBlock) {
    Picture p(kCanvasWidth, kCanvasHeight);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.samples(), kCanvasSamples);
    EXPECT_EQ(p.data(), p.rows[0]);
    for (int y = 1; y < p.height; ++y) EXPECT_EQ(p.rows[y], p.rows[y - 1] + kCanvasWidth);
    // Ties the literal 352 x 288 to the canvas constants: the end of row 287 is the end of the
    // block.
    EXPECT_EQ(p.rows[287] + 352, p.rows[0] + kCanvasSamples);
}

TEST(PictureStorage, RecreateReplacesContent) {
    Picture p(16, 4);
    p.create(3, 5);
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 5);
    // Row 4 starts at 4 * 3 = 12, so the row pointers follow the new width and not the old 16.
    EXPECT_EQ(p.rows[4], p.rows[0] + 12);
    p.create(0, 5);
    EXPECT_TRUE(p.empty());
}

// A set shares one block: every picture zero, apart from the others, and usable after the
// rest are released or recreated (the sanitizer run catches a block freed too early).
TEST(PictureStorage, ZeroedSetPicturesAreSeparateAndOutliveEachOther) {
    auto set = std::make_unique<Picture[]>(25);
    Picture::createZeroedSet(set.get(), 25, kCanvasWidth, kCanvasHeight);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(set[i].width, kCanvasWidth);
        ASSERT_EQ(set[i].height, kCanvasHeight);
        EXPECT_EQ(set[i].rows[kCanvasHeight - 1], set[i].data() + kCanvasSamples - kCanvasWidth);
        // Pictures before i are already filled with nonzero values here, so an overlap with one of
        // them would break the zero check.
        for (int k = 0; k < kCanvasSamples; ++k) ASSERT_EQ(set[i].data()[k], 0) << i << " " << k;
        set[i].fill(int16_t(i + 1));
    }
    // Runs after all fills, to catch a later picture having written over the first or last sample
    // of an earlier one.
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(set[i].data()[0], i + 1);
        EXPECT_EQ(set[i].data()[kCanvasSamples - 1], i + 1);
    }
    // After this line and the next, picture 24 is the last one still using the shared block, which
    // must stay valid for reading and writing.
    set[0].create(3, 3);
    for (int i = 1; i < 24; ++i) set[i].destroy();
    EXPECT_EQ(set[24].rows[100][100], 25);
    set[24].fill(-7);
    EXPECT_EQ(set[24].data()[kCanvasSamples - 1], -7);
}

TEST(PictureAssign, CopiesIntoSeparateStorage) {
    Picture source(kCanvasWidth, kCanvasHeight);
    Picture copy(kCanvasWidth, kCanvasHeight);
    // The product passes 16 bits and wraps. As 37 is odd, values repeat only after 65536 samples,
    // so a shifted copy is noticed.
    for (int i = 0; i < kCanvasSamples; ++i) source.data()[i] = int16_t(i * 37);
    copy.fill(0);
    EXPECT_EQ(&copy.assign(source), &copy);
    ASSERT_NE(copy.data(), source.data());
    for (int i = 0; i < kCanvasSamples; ++i) ASSERT_EQ(copy.data()[i], source.data()[i]) << i;

    // Each picture is changed at a place where the other is then checked, so shared storage would
    // show in either direction.
    copy.rows[10][20] = 555;
    source.rows[30][40] = -555;
    EXPECT_EQ(source.rows[10][20], int16_t((10 * 352 + 20) * 37));
    EXPECT_EQ(copy.rows[30][40], int16_t((30 * 352 + 40) * 37));
}

// Both copies follow the same size rule; the second only stores past the cache.
using Assign = Picture& (Picture::*)(const Picture&);
// Both tests below loop over this table, so a function added here is held to the same size rule.
constexpr Assign kAssigns[] = {&Picture::assign, &Picture::assignUncached};

TEST(PictureAssign, SmallerSourceFillsOnlyTheCommonStart) {
    for (const Assign assign : kAssigns) {
        Picture source(4, 2);
        Picture destination(5, 3);
        source.fill(7);
        destination.fill(-1);
        (destination.*assign)(source);
        // The source has 4 * 2 = 8 samples. They fill row 0 and the first three of row 1 in the
        // five-wide destination, so columns do not line up.
        for (int i = 0; i < destination.samples(); ++i) {
            EXPECT_EQ(destination.data()[i], i < 8 ? 7 : -1) << i;
        }
        // An empty source copies nothing and leaves the earlier 7 in place.
        Picture empty;
        (destination.*assign)(empty);
        EXPECT_EQ(destination.data()[0], 7);
    }
}

TEST(PictureAssign, LargerSourceCopiesThisPicturesCount) {
    for (const Assign assign : kAssigns) {
        Picture source(8, 8);
        Picture destination(3, 3);
        for (int i = 0; i < 64; ++i) source.data()[i] = int16_t(i);
        (destination.*assign)(source);
        // Taken from the start of the source's block, not per row.
        for (int i = 0; i < 9; ++i) EXPECT_EQ(destination.data()[i], i);
    }
}

}  // namespace
}  // namespace tarnel
