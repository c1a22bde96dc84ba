// Code lengths without the table: the flat histogram and HuffmanLengths against the tree and
// VlcTable, value for value, on every kind of picture, and on histograms built to tie.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "stats/stats.h"
#include "tests/support/pictures.h"

namespace tarnel {
namespace {

// The length MakeHuffmanCode gives each of the distinct values 0..n-1 with these counts.
std::vector<int32_t> tableLengths(const std::vector<int32_t>& counts) {
    const int32_t n = static_cast<int32_t>(counts.size());
    // Summed in 64 bits and narrowed for the call, so the counts given here must add up to no more
    // than an int32_t holds.
    int64_t total = 0;
    for (int32_t c : counts) total += c;
    // The entries point into this vector, so it gets its full size before any address is taken and
    // must not grow afterwards.
    std::vector<int32_t> values(counts.size());
    std::vector<VlcEntry> entries(counts.size());
    std::vector<float> p(counts.size());
    for (int32_t i = 0; i < n; ++i) {
        values[i] = i;
        entries[i] = VlcEntry{&values[i], 0, 0};
        p[i] = itemProbability(counts[i], static_cast<int32_t>(total));
    }
    MakeHuffmanCode(n, p.data(), entries.data());
    std::vector<int32_t> lengths(counts.size());
    // The entries may come back in another order, so each length is filed under the value its
    // entry points to.
    for (const VlcEntry& e : entries) lengths[*e.vector] = e.length;
    return lengths;
}

std::vector<int32_t> flatLengths(HuffmanLengths& builder, const std::vector<int32_t>& counts) {
    int64_t total = 0;
    for (int32_t c : counts) total += c;
    const int32_t* lengths = builder.build(static_cast<int32_t>(counts.size()), counts.data(),
                                           static_cast<int32_t>(total));
    // Copied out at once, because callers run the same builder again.
    return std::vector<int32_t>(lengths, lengths + counts.size());
}

using testing::PictureCase;

class PictureBits : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureBits, FlatLengthsAreTheTablesValueForValue) {
    const PictureCase& c = GetParam();
    Picture picture(c.width, c.height);
    testing::drawPictureClass(picture, c.content);

    const Picture* components[] = {&picture};
    StatTree tree;
    CountPictureVectors(tree, 1, components);
    VlcTable table;
    ::testing::internal::CaptureStderr();
    // Whatever this writes to stderr is captured, to be compared with the output of the flat path
    // below.
    table.Create(tree);
    const std::string tableSays = ::testing::internal::GetCapturedStderr();

    ValueHistogram histogram;
    countPictureValues(picture, histogram);
    std::vector<int32_t> values, counts;
    for (size_t k = 0; k < histogram.counts.size(); ++k) {
        // Bin k stands for the value low + k; with low = -3, bin 5 is the value 2. Skipping empty
        // bins leaves the used values in ascending order, the order expected of the tree's items.
        if (histogram.counts[k] == 0) continue;
        values.push_back(histogram.low + static_cast<int32_t>(k));
        counts.push_back(histogram.counts[k]);
    }
    // Must hold before the loop, which indexes both sides up to itemCount.
    ASSERT_EQ(static_cast<int32_t>(values.size()), tree.itemCount);
    for (int32_t i = 0; i < tree.itemCount; ++i) {
        ASSERT_EQ(values[i], tree.items[i].vector[0]);
        ASSERT_EQ(counts[i], tree.items[i].count);
    }

    // A code needs at least two values; a picture of a single value is covered by the check for 0
    // bits at the end.
    if (values.size() >= 2) {
        HuffmanLengths builder;
        const std::vector<int32_t> lengths = flatLengths(builder, counts);
        // Table entries are not in value order, so lengths are matched by value.
        std::map<int32_t, int32_t> byValue;
        for (int32_t e = 0; e < table.entryCount; ++e)
            byValue[table.entries[e].vector[0]] = table.entries[e].length;
        // With equal sizes and distinct values, a value missing from the table would show as a
        // length of 0, since the map's operator[] inserts one.
        ASSERT_EQ(byValue.size(), values.size());
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_EQ(lengths[i], byValue[values[i]]) << "value " << values[i];
    }

    HuffmanBits bits;
    ::testing::internal::CaptureStderr();
    const int32_t flat = bits.flat(picture);
    const std::string flatSays = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(flatSays, tableSays);
    if (values.size() < 2) {
        EXPECT_EQ(flat, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, PictureBits, ::testing::ValuesIn(testing::pictureCases()),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                             // The name becomes part of the test name, so it must be unique among
                             // the cases and use characters that gtest allows.
                             return std::string(info.param.name);
                         });

// Histograms made to tie: few small counts (equal probabilities and equal sums everywhere),
// all equal, powers of two (sums equal to single counts), and peaked ones.
std::vector<int32_t> tyingCounts(std::mt19937& random, int shape) {
    // Between 2 and 301 values, so there is always something to merge.
    const int32_t n = 2 + static_cast<int32_t>(random() % 300);
    std::vector<int32_t> counts(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        switch (shape) {
            case 0:
                counts[i] = 1 + static_cast<int32_t>(random() % 3);
                break;
            case 1:
                counts[i] = 396;
                break;
            case 2:
                // Counts from 1 to 2048. Merging 1 and 1 gives 2, which ties with a single count
                // of 2.
                counts[i] = 1 << (random() % 12);
                break;
            default: {
                // The peak lies a third of the way in. There d is near 0 and the count near 5001;
                // further out it falls, but the added 1 keeps it above zero.
                const double d = (i - n / 3.0) / (1.0 + n / 20.0);
                counts[i] = 1 + static_cast<int32_t>(5000.0 / (1.0 + d * d));
                break;
            }
        }
    }
    return counts;
}

TEST(HuffmanLengths, SameMergesAsTheTableOnTyingHistograms) {
    // The fixed seed makes a failing round reproducible by its number.
    std::mt19937 random(99);
    HuffmanLengths builder;  // reused: storage left from a larger build must not matter
    for (int round = 0; round < 400; ++round) {
        // The shapes take turns, so the shared builder meets sizes that grow and shrink from round
        // to round.
        const std::vector<int32_t> counts = tyingCounts(random, round % 4);
        ASSERT_EQ(flatLengths(builder, counts), tableLengths(counts)) << "round " << round;
    }
}

TEST(HuffmanLengths, DistinctCountsOfEqualProbabilityTieByValue) {
    // 2^24 + 1 and 2^24 out of 2^30 round to the same float: the table orders them by value,
    // not by count.
    const std::vector<int32_t> counts = {1 << 24, (1 << 24) + 1, (1 << 30) - (1 << 25) - 7, 3, 4};
    HuffmanLengths builder;
    EXPECT_EQ(flatLengths(builder, counts), tableLengths(counts));
    // The larger of the two close counts now has the lower value. Ordering by count would
    // therefore put the pair the other way round than ordering by value.
    const std::vector<int32_t> swapped = {(1 << 24) + 1, 1 << 24, 5, 2, (1 << 30) - (1 << 25) - 8};
    EXPECT_EQ(flatLengths(builder, swapped), tableLengths(swapped));
}

TEST(HuffmanLengths, TwoValuesGetOneBitEach) {
    HuffmanLengths builder;
    // However uneven the counts, a single merge gives both values length 1.
    EXPECT_EQ(flatLengths(builder, {1, 100000}), (std::vector<int32_t>{1, 1}));
}

}  // namespace
}  // namespace tarnel
