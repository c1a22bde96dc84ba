// Counting, ordering, the item table and the entropy of the vector tree.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "stats/stats.h"
#include "tests/stats/stats_test_util.h"

namespace tarnel {
namespace {

using test::Counted;
using test::countValues;
using test::itemsOf;
using test::nodesOf;
using test::Vector;

// The entropy written out from the counts alone: float p_i from a double division, bits in
// double from the float p_i, a float running sum of the double products, a double division.
float formulaEntropy(const std::vector<int32_t>& counts) {
    // For counts 1, 1 and 3 the total is 5 and p is 0.2, 0.2 and 0.6. That gives about 2.3219,
    // 2.3219 and 0.7370 bits, a weighted sum of 6.8548 and an entropy of 1.37095. Every count must
    // be positive: a zero would multiply an infinite bit length by 0 and give NaN.
    int32_t total = 0;
    for (int32_t c : counts) total += c;
    float sum = 0.0f;
    for (int32_t c : counts) {
        // The result is compared with the tree's entropy for exact equality, so the narrowing to
        // float has to stay at this point. Carrying p on in double could change the last bit.
        const float p = static_cast<float>(static_cast<double>(c) / total);
        const double bits = std::log(1.0 / static_cast<double>(p)) / std::log(2.0);
        sum = static_cast<float>(sum + bits * static_cast<double>(static_cast<float>(c)));
    }
    return static_cast<float>(static_cast<double>(sum) / total);
}

TEST(StatTree, CountsThreeOneThreeTwoThree) {
    StatTree tree;
    tree.Init(1);
    // Each v lives for one pass of the loop, so the values checked below are right only if the
    // tree keeps its own copy of the vector.
    for (int32_t v : {3, 1, 3, 2, 3}) ASSERT_NE(tree.Add(1, &v), nullptr);
    EXPECT_EQ(tree.Collect(), 3);
    EXPECT_EQ(tree.itemCount, 3);
    EXPECT_EQ(tree.itemTotal, 5);
    EXPECT_EQ(tree.itemDimension, 1);
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{1}, 1}, {{2}, 1}, {{3}, 3}}));
    EXPECT_EQ(tree.items[0].probability, 0.2f);
    EXPECT_EQ(tree.items[1].probability, 0.2f);
    EXPECT_EQ(tree.items[2].probability, 0.6f);
    EXPECT_EQ(tree.entropy, formulaEntropy({1, 1, 3}));
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.7f", tree.entropy);
    EXPECT_STREQ(printed, "1.3709505");
}

struct EntropyCase {
    std::vector<int32_t> counts;  // of the values 0, 1, ...
    float entropy;
};

class StatTreeEntropy : public testing::TestWithParam<EntropyCase> {};

TEST_P(StatTreeEntropy, IsExact) {
    const EntropyCase& c = GetParam();
    std::vector<std::pair<int32_t, int32_t>> counts;
    // The position in counts serves as the value, so {2, 1, 1} means value 0 twice and values 1
    // and 2 once each.
    for (size_t v = 0; v < c.counts.size(); ++v)
        counts.emplace_back(static_cast<int32_t>(v), c.counts[v]);
    StatTree tree;
    countValues(tree, counts);
    EXPECT_EQ(tree.entropy, c.entropy);
    // The literal pins the known result, and the formula pins the rounding steps for the same
    // counts.
    EXPECT_EQ(tree.entropy, formulaEntropy(c.counts));
    if (c.counts.size() == 1) {
        EXPECT_EQ(tree.items[0].probability, 1.0f);
    }
}

// For {2, 1, 1} the values cost 1, 2 and 2 bits, so the sum is 2 + 2 + 2 = 6 and 6 / 4 is 1.5.
// Four equal counts need 2 bits each, and a lone value has p = 1 and needs none.
INSTANTIATE_TEST_SUITE_P(Distributions, StatTreeEntropy,
                         testing::Values(EntropyCase{{1, 1}, 1.0f}, EntropyCase{{2, 1, 1}, 1.5f},
                                         EntropyCase{{7, 7, 7, 7}, 2.0f}, EntropyCase{{9}, 0.0f}));

TEST(StatTree, OrdersLexicographicallyOnSignedComponents) {
    StatTree tree;
    tree.Init(2);
    // The first component decides unless it is equal, as with {2, -7} before {2, 0}. An unsigned
    // comparison would move -1 behind 2. The repeated {2, 0} must raise a count and not make a
    // second item.
    for (Vector v : {Vector{2, 0}, Vector{-1, 9}, Vector{2, -7}, Vector{1, 5}, Vector{2, 0}})
        tree.Add(2, v.data());
    tree.Collect();
    EXPECT_EQ(itemsOf(tree),
              (std::vector<Counted>{{{-1, 9}, 1}, {{1, 5}, 1}, {{2, -7}, 1}, {{2, 0}, 2}}));
}

struct DimensionCase {
    int32_t initDimension;
    int32_t treeDimension;  // dimension field as the second check sees it
    int32_t addDimension;
    const char* message;
};

class StatTreeBadDimension : public testing::TestWithParam<DimensionCase> {};

TEST_P(StatTreeBadDimension, RejectsAndCountsNothing) {
    const DimensionCase& c = GetParam();
    StatTree tree;
    tree.Init(c.initDimension);
    const int32_t v[3] = {4, 5, 6};
    // One valid Add gives the tree a single node with count 1, the state that the rejected calls
    // must leave as it is.
    tree.Add(c.initDimension, v);
    // Overwriting the field after the Add lets the third case pass the item dimension check and
    // fail on the tree's own dimension. The other two cases write back the value that is already
    // there.
    tree.dimension = c.treeDimension;
    // Add and AddCount must refuse alike. If AddCount got through, the total would rise from 1 to
    // 4.
    for (bool many : {false, true}) {
        testing::internal::CaptureStderr();
        StatNode* node = many ? tree.AddCount(c.addDimension, v, 3) : tree.Add(c.addDimension, v);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(tree.total, 1);
        EXPECT_EQ(tree.root->count, 1);
        EXPECT_EQ(tree.root->smaller, nullptr);
        EXPECT_EQ(tree.root->greater, nullptr);
    }
}

// The number in the message is the tree's dimension field, not the dimension passed to the call:
// the first case passes 2 and reports 1.
INSTANTIATE_TEST_SUITE_P(
    Checks, StatTreeBadDimension,
    testing::Values(DimensionCase{1, 1, 2, "Bad vector dimension ! VD:1"},
                    DimensionCase{3, 3, 1, "Bad vector dimension ! VD:3"},
                    // Item dimension agrees, the tree's own dimension does not.
                    DimensionCase{2, 1, 2, "Bad vector dimension ! VD:1"}));

// A host's sink takes every diagnostic in place of standard error, from each class that
// reports; restoring it sends them to standard error again.
TEST(StatsDiagnostics, ReplacedSinkReceivesTheMessages) {
    // Static storage lets the lambda use the list without a capture. It also outlives the test, so
    // it is cleared in case the test is repeated in one process.
    static std::vector<std::string> received;
    received.clear();
    // The view is copied into a string, so the list doesn't depend on how long the message's
    // characters live.
    setStatsDiagnosticSink([](std::string_view m) { received.emplace_back(m); });
    testing::internal::CaptureStderr();
    StatTree tree;
    tree.Init(2);
    const int32_t v[2] = {1, 2};
    // The first of three provoked messages: a wrong dimension here, then a table made from a tree
    // with no items, then two pictures of different sizes.
    tree.Add(1, v);
    VlcTable table;
    table.Create(tree);
    Picture a(4, 4), b(8, 8);
    const Picture* components[] = {&a, &b};
    CountPictureVectors(tree, 2, components);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(received, (std::vector<std::string>{"Bad vector dimension ! VD:2",
                                                  "Create: Source object is empty !",
                                                  "Difrent component size !"}));

    // The other tests read these messages from standard error, so the sink must be put back. The
    // checks above are all EXPECTs, which don't leave the test, so a failed one still reaches this
    // line.
    setStatsDiagnosticSink(nullptr);
    testing::internal::CaptureStderr();
    tree.Add(1, v);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad vector dimension ! VD:2");
    EXPECT_EQ(received.size(), 3u);
}

TEST(StatTree, CollectOfNothingIsEmpty) {
    StatTree tree;
    // Collect has to work on a tree that was never given a dimension, as well as on an initialised
    // one with nothing counted.
    EXPECT_EQ(tree.Collect(), 0);
    tree.Init(1);
    EXPECT_EQ(tree.Collect(), 0);
    EXPECT_EQ(tree.itemCount, 0);
    EXPECT_EQ(tree.items, nullptr);
    EXPECT_EQ(tree.entropy, 0.0f);
}

TEST(StatTree, InitDiscardsEverything) {
    StatTree tree;
    countValues(tree, {{1, 4}, {9, 2}});
    tree.Init(1);
    EXPECT_EQ(tree.itemCount, 0);
    EXPECT_EQ(tree.entropy, 0.0f);
    EXPECT_EQ(tree.total, 0);
    EXPECT_EQ(tree.root, nullptr);
    // A new value after Init shows that the tree is usable again and that neither 1 nor 9 comes
    // back at the next Collect.
    const int32_t seven = 7;
    tree.Add(1, &seven);
    EXPECT_EQ(tree.Collect(), 1);
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{7}, 1}}));
    EXPECT_EQ(tree.itemTotal, 1);
}

TEST(StatTree, AddAfterCollectChangesOnlyTheTree) {
    StatTree tree;
    countValues(tree, {{1, 1}, {2, 1}});
    const float entropy = tree.entropy;
    const int32_t more[] = {2, 5, 5};
    for (const int32_t& v : more) ASSERT_NE(tree.Add(1, &v), nullptr);
    // total follows each Add, here 2 + 3, while itemTotal, the items and the entropy keep the
    // state of the last Collect.
    EXPECT_EQ(tree.total, 5);
    EXPECT_EQ(tree.itemTotal, 2);
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{1}, 1}, {{2}, 1}}));
    EXPECT_EQ(tree.entropy, entropy);
    tree.Collect();
    EXPECT_EQ(itemsOf(tree), (std::vector<Counted>{{{1}, 1}, {{2}, 2}, {{5}, 2}}));
}

// AddCount(c) must leave the tree exactly as c single Adds, node for node.
TEST(StatTree, AddCountEqualsRepeatedAdd) {
    std::mt19937 random(11);
    StatTree single, counted;
    single.Init(2);
    counted.Init(2);
    for (int k = 0; k < 2000; ++k) {
        // First components run from -3 to 3 and second ones from 0 to 4, so there are at most 35
        // distinct vectors. The 2000 draws therefore reach both new and existing nodes.
        const Vector v{static_cast<int32_t>(random() % 7) - 3, static_cast<int32_t>(random() % 5)};
        const int32_t c = 1 + static_cast<int32_t>(random() % 4);
        for (int32_t i = 0; i < c; ++i) single.Add(2, v.data());
        StatNode* node = counted.AddCount(2, v.data(), c);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(Vector(node->vector, node->vector + 2), v);
    }
    // Compared before Collect, so this looks at the nodes themselves and not at the item tables
    // made from them.
    EXPECT_EQ(nodesOf(single), nodesOf(counted));
    EXPECT_EQ(single.total, counted.total);
    single.Collect();
    counted.Collect();
    EXPECT_EQ(itemsOf(single), itemsOf(counted));
    EXPECT_EQ(single.entropy, counted.entropy);

    const int32_t v[2] = {0, 0};
    // A count of 0 adds nothing and returns null, so a null result doesn't always mean a wrong
    // dimension.
    EXPECT_EQ(counted.AddCount(2, v, 0), nullptr);
    EXPECT_EQ(counted.total, single.total);
}

// Values arriving in sorted order make the plain tree a list; walks must not depend on depth.
TEST(StatTree, SortedInputMakesAChain) {
    constexpr int32_t kValues = 6000;
    for (bool rising : {true, false}) {
        StatTree tree;
        tree.Init(1);
        for (int32_t k = 0; k < kValues; ++k) {
            // Rising values each go to the greater side of the last node and falling ones to the
            // smaller side, so both directions reach a depth of 6000.
            const int32_t v = rising ? k : kValues - 1 - k;
            tree.AddCount(1, &v, 1 + k % 3);
        }
        ASSERT_EQ(tree.Collect(), kValues);
        for (int32_t k = 0; k < kValues; ++k) {
            ASSERT_EQ(tree.items[k].vector[0], k);
            // The count depends on the order of arrival. In the falling run value 0 arrives last,
            // at k = 5999, and 1 + 5999 % 3 gives it a count of 3.
            ASSERT_EQ(tree.items[k].count, 1 + (rising ? k : kValues - 1 - k) % 3);
        }
        // Clear drops the nodes but leaves total as it was, so total can't tell whether the tree
        // is empty; root can. Init is the call that sets total back to 0.
        tree.Clear();
        EXPECT_EQ(tree.root, nullptr);
        EXPECT_EQ(tree.total, tree.itemTotal);
    }
}

}  // namespace
}  // namespace tarnel
