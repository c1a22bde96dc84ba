// Histograms of pictures: the worked cases and the size checks. The direct-histogram route is
// held to one Add per sample by the checking harness (tests/kernels).
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

#include "material/sizes.h"
#include "picture/picture.h"
#include "stats/stats.h"
#include "tests/stats/stats_test_util.h"

namespace tarnel {
namespace {

using test::Counted;
using test::itemsOf;

// Feeds pictures to CountPictureVectors and checks the histogram it leaves in a StatTree. The
// pictures are passed as an array of pointers, one per vector component, and the samples at one
// position in each of them form one counted vector. The call returns the number of distinct
// vectors, and the tests then read the sorted items back through itemsOf without collecting again.
// Refused input returns 0, and the last tests pin what the tree holds afterwards.
TEST(CountPictureVectors, ZeroPictureIsOneItem) {
    Picture picture(kCanvasWidth, kCanvasHeight);
    picture.fill(0);
    const Picture* components[] = {&picture};
    StatTree tree;
    EXPECT_EQ(CountPictureVectors(tree, 1, components), 1);
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{0}, kCanvasSamples}}));
    EXPECT_EQ(tree.entropy, 0.0f);
}

TEST(CountPictureVectors, TwoValuesInEqualNumbers) {
    Picture picture(kCanvasWidth, kCanvasHeight);
    // A checkerboard, so both values are equally frequent: p is 0.5 for each, log2(1 / 0.5) is 1
    // bit, and the entropy is exactly 1.
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) picture.rows[y][x] = (x + y) % 2 ? 200 : 0;
    const Picture* components[] = {&picture};
    StatTree tree;
    EXPECT_EQ(CountPictureVectors(tree, 1, components), 2);
    EXPECT_EQ(itemsOf(tree),
              (std::vector<Counted>{{{0}, kCanvasSamples / 2}, {{200}, kCanvasSamples / 2}}));
    EXPECT_EQ(tree.entropy, 1.0f);
}

TEST(CountPictureVectors, NegativeSamplesStayNegative) {
    Picture picture(16, 4);
    // Only row 0 holds 5, which gives 16 samples; the other three rows give 48 of -3. Signed order
    // puts -3 first in the items.
    for (int32_t y = 0; y < picture.height; ++y)
        for (int32_t x = 0; x < picture.width; ++x) picture.rows[y][x] = y < 1 ? 5 : -3;
    const Picture* components[] = {&picture};
    StatTree tree;
    EXPECT_EQ(CountPictureVectors(tree, 1, components), 2);
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{-3}, 48}, {{5}, 16}}));
}

TEST(CountPictureVectors, DifferentSizesLeaveTheTreeAlone) {
    Picture large(kCanvasWidth, kCanvasHeight), small(kWindowWidth, kWindowHeight), one(4, 4);
    large.fill(1);
    small.fill(2);
    one.fill(9);
    StatTree tree;
    const Picture* single[] = {&one};
    // Gives the tree 16 counted samples first, so that a refused call which reset it would show.
    CountPictureVectors(tree, 1, single);
    const std::vector<Counted> before = itemsOf(tree);
    // In the second list the first two sizes agree, so the mismatch is found only by looking at
    // every component.
    for (const auto& components : {std::vector<const Picture*>{&large, &small},
                                   std::vector<const Picture*>{&large, &large, &small}}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            CountPictureVectors(tree, static_cast<int32_t>(components.size()), components.data()),
            0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Difrent component size !");
        EXPECT_EQ(itemsOf(tree), before);
        EXPECT_EQ(tree.total, 16);
        EXPECT_EQ(tree.dimension, 1);
    }
}

TEST(CountPictureVectors, ComponentsPairCoSitedSamples) {
    Picture a(kCanvasWidth, kCanvasHeight), b(kCanvasWidth, kCanvasHeight);
    std::mt19937 random(5);
    std::map<std::vector<int32_t>, int32_t> expected;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.width; ++x) {
            a.rows[y][x] = static_cast<int16_t>(random() % 6);
            // The cast comes before the subtraction so that a draw of 0 becomes -1 in signed
            // arithmetic.
            b.rows[y][x] = static_cast<int16_t>(static_cast<int32_t>(random() % 3) - 1);
            // The map sorts its keys lexicographically, the order expected of the items, so it can
            // be compared directly.
            ++expected[{a.rows[y][x], b.rows[y][x]}];
        }
    }
    StatTree tree;
    const Picture* pair[] = {&a, &b};
    EXPECT_EQ(CountPictureVectors(tree, 2, pair), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(itemsOf(tree), std::vector<Counted>(expected.begin(), expected.end()));

    // The tree is reused without Init. A pair of unequal values left from the count above would
    // fail the check.
    const Picture* same[] = {&a, &a};
    CountPictureVectors(tree, 2, same);
    for (const Counted& item : itemsOf(tree)) EXPECT_EQ(item.first[0], item.first[1]);
}

TEST(CountPictureVectors, NoComponentIsNothing) {
    StatTree tree;
    const Picture* none[] = {nullptr};
    EXPECT_EQ(CountPictureVectors(tree, 0, none), 0);
    EXPECT_EQ(tree.itemDimension, 0);
    EXPECT_EQ(tree.root, nullptr);
}

}  // namespace
}  // namespace tarnel
