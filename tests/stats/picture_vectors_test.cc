// Histograms of pictures: the worked cases, size checks, and the direct-histogram path
// against one Add per sample.
#include "stats/picture_vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "tests/stats/stats_test_util.h"

namespace tarnel {
namespace {

using test::Counted;
using test::itemsOf;
using test::nodesOf;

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
    CountPictureVectors(tree, 1, single);
    const std::vector<Counted> before = itemsOf(tree);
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
            b.rows[y][x] = static_cast<int16_t>(static_cast<int32_t>(random() % 3) - 1);
            ++expected[{a.rows[y][x], b.rows[y][x]}];
        }
    }
    StatTree tree;
    const Picture* pair[] = {&a, &b};
    EXPECT_EQ(CountPictureVectors(tree, 2, pair), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(itemsOf(tree), std::vector<Counted>(expected.begin(), expected.end()));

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

enum class Content { random, natural, ramp, oneValue, lowest, highest, fullRange };

struct HistogramCase {
    Content content;
    int16_t width;
    int16_t height;
};

void draw(Picture& picture, Content content) {
    std::mt19937 random(static_cast<unsigned>(content) + 1);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            int32_t v = 0;
            switch (content) {
                case Content::random:
                    v = static_cast<int32_t>(random() % 256);
                    break;
                case Content::natural:
                    v = static_cast<int32_t>(128 + 60 * std::sin(x / 23.0) * std::cos(y / 17.0) +
                                             30 * std::sin((x + 2 * y) / 41.0)) +
                        static_cast<int32_t>(random() % 7) - 3;
                    break;
                case Content::ramp:
                    v = (x + y) % 256;
                    break;
                case Content::oneValue:
                    v = 77;
                    break;
                case Content::lowest:
                    v = -32768;
                    break;
                case Content::highest:
                    v = 32767;
                    break;
                case Content::fullRange:
                    v = x % 2 ? -32768 + static_cast<int32_t>(random() % 65536)
                              : (x ? 32767 : -32768);
                    break;
            }
            picture.rows[y][x] = static_cast<int16_t>(v);
        }
    }
}

class PictureHistogram : public testing::TestWithParam<HistogramCase> {};

TEST_P(PictureHistogram, MatchesOneAddPerSample) {
    const HistogramCase& c = GetParam();
    Picture picture(c.width, c.height);
    draw(picture, c.content);
    const Picture* components[] = {&picture};
    StatTree reference, fast, dispatched;
    const int32_t n = countPictureVectorsReference(reference, 1, components);
    EXPECT_EQ(countPictureHistogram(fast, picture), n);
    EXPECT_EQ(CountPictureVectors(dispatched, 1, components), n);
    for (const StatTree* tree : {&fast, &dispatched}) {
        EXPECT_EQ(nodesOf(*tree), nodesOf(reference));
        EXPECT_EQ(tree->total, reference.total);
        EXPECT_EQ(tree->dimension, 1);
        EXPECT_EQ(itemsOf(*tree), itemsOf(reference));
        EXPECT_EQ(tree->itemTotal, reference.itemTotal);
        ASSERT_EQ(tree->itemCount, reference.itemCount);
        for (int32_t i = 0; i < reference.itemCount; ++i)
            EXPECT_EQ(tree->items[i].probability, reference.items[i].probability);
        EXPECT_EQ(tree->entropy, reference.entropy);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureHistogram,
    testing::Values(HistogramCase{Content::random, kCanvasWidth, kCanvasHeight},
                    HistogramCase{Content::natural, kCanvasWidth, kCanvasHeight},
                    HistogramCase{Content::ramp, kCanvasWidth, kCanvasHeight},
                    HistogramCase{Content::oneValue, kCanvasWidth, kCanvasHeight},
                    HistogramCase{Content::lowest, 7, 3}, HistogramCase{Content::highest, 5, 5},
                    HistogramCase{Content::fullRange, 301, 97},
                    HistogramCase{Content::natural, 13, 11},  // not a multiple of four
                    HistogramCase{Content::random, 0, 0}));

}  // namespace
}  // namespace tarnel
