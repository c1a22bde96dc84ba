// The code table: the worked examples, its lifecycle and its index by vector.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "stats/stats.h"
#include "tests/stats/stats_test_util.h"

namespace tarnel {
namespace {

using test::bitsOf;
using test::countValues;
using test::Vector;

using Counts = std::vector<std::pair<int32_t, int32_t>>;

// Checks the code words a VlcTable gives to counted vectors and the search tree it keeps over its
// entries. The worked examples run from countValues through Create to the entries, whose bits,
// order, total cost and index are compared with known results. Other tests fill a table by hand
// through Allocate and then call Load, which builds the index alone. Create and Load return 0 in
// every case here, so the tests tell the outcomes apart by the table's fields and the captured
// messages.
int64_t costOf(const VlcTable& table, const Counts& counts) {
    // The entries aren't in value order, so counts are looked up by value. at() throws for a value
    // that was never counted, where operator[] would quietly add a zero.
    std::map<int32_t, int32_t> count(counts.begin(), counts.end());
    int64_t bits = 0;
    for (int32_t i = 0; i < table.entryCount; ++i)
        bits += int64_t{table.entries[i].length} * count.at(table.entries[i].vector[0]);
    return bits;
}

// Every entry reachable once through the index, in ascending vector order.
void expectIndexed(const VlcTable& table) {
    std::vector<const VlcEntry*> seen;
    std::vector<const VlcNode*> path;
    // An in-order walk without recursion: path holds the nodes whose smaller side is still being
    // visited. When that side ends, the top node is recorded and the walk moves to its greater
    // side.
    for (const VlcNode* node = table.root; node || !path.empty();) {
        if (node) {
            path.push_back(node);
            node = node->smaller;
            continue;
        }
        node = path.back();
        path.pop_back();
        seen.push_back(node->entry);
        node = node->greater;
    }
    // A matching size together with strictly rising vectors means that no entry was met twice and
    // none was left out.
    ASSERT_EQ(seen.size(), static_cast<size_t>(table.entryCount));
    for (size_t i = 1; i < seen.size(); ++i) {
        const Vector a(seen[i - 1]->vector, seen[i - 1]->vector + table.dimension);
        const Vector b(seen[i]->vector, seen[i]->vector + table.dimension);
        EXPECT_LT(a, b);
    }
}

struct CodeCase {
    Counts counts;
    std::vector<std::pair<int32_t, std::string>> code;  // vector and bits, in entry order
    int64_t cost;                                       // sum of length x count
};

// GoogleTest uses this to name a failing case by its counts, such as 0:5 1:3 2:1 3:1.
void PrintTo(const CodeCase& c, std::ostream* out) {
    for (const auto& [value, count] : c.counts) *out << value << ':' << count << ' ';
}

class VlcTableCode : public testing::TestWithParam<CodeCase> {};

TEST_P(VlcTableCode, MatchesTheWorkedExample) {
    const CodeCase& c = GetParam();
    StatTree tree;
    countValues(tree, c.counts);
    VlcTable table;
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.Create(tree), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Fatal on purpose, since the code below reads entries[0].
    ASSERT_EQ(table.entryCount, static_cast<int32_t>(c.code.size()));
    EXPECT_EQ(table.dimension, 1);
    std::vector<std::pair<int32_t, std::string>> code;
    for (int32_t i = 0; i < table.entryCount; ++i)
        code.emplace_back(table.entries[i].vector[0], bitsOf(table.entries[i]));
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(costOf(table, c.counts), c.cost);
    expectIndexed(table);
    // The table owns its vectors.
    EXPECT_NE(table.entries[0].vector, tree.items[0].vector);
}

// The entries run from the highest count to the lowest, with ties in value order. In the last case
// 128 costs 50 x 1, 130 costs 20 x 2, 140 costs 20 x 3 and 100 costs 10 x 3, which makes 180.
// Equal counts can still get different lengths, as 130 and 140 do.
INSTANTIATE_TEST_SUITE_P(
    Examples, VlcTableCode,
    testing::Values(
        CodeCase{
            {{0, 5}, {1, 3}, {2, 1}, {3, 1}}, {{0, "1"}, {1, "01"}, {2, "001"}, {3, "000"}}, 17},
        CodeCase{{{0, 1}, {1, 1}, {2, 1}}, {{0, "0"}, {1, "11"}, {2, "10"}}, 5},
        CodeCase{{{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, "01"}, {1, "00"}, {2, "11"}, {3, "10"}}, 8},
        CodeCase{{{0, 1}, {1, 2}}, {{1, "1"}, {0, "0"}}, 3},
        CodeCase{{{10, 1}, {20, 1}}, {{10, "1"}, {20, "0"}}, 2},
        CodeCase{{{100, 10}, {128, 50}, {130, 20}, {140, 20}},
                 {{128, "1"}, {130, "00"}, {140, "011"}, {100, "010"}},
                 180}));

TEST(VlcTable, SingleVectorCostsNothingAndDropsThePreviousCode) {
    StatTree tree;
    countValues(tree, {{0, 5}, {1, 3}, {2, 1}});
    VlcTable table;
    table.Create(tree);
    ASSERT_EQ(table.entryCount, 3);

    // A new dimension as well as a single vector, so the table's dimension shows that Create took
    // the new source even though it holds no entries.
    tree.Init(2);
    const int32_t v[2] = {4, -4};
    tree.AddCount(2, v, 9);
    tree.Collect();
    EXPECT_EQ(table.Create(tree), 0);
    EXPECT_EQ(table.entryCount, 0);
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(table.root, nullptr);
    EXPECT_EQ(table.dimension, 2);
}

TEST(VlcTable, EmptySourceKeepsThePreviousCode) {
    StatTree tree;
    countValues(tree, {{3, 2}, {8, 1}});
    VlcTable table;
    table.Create(tree);
    // The address is kept so that the test can tell an untouched table from one rebuilt with equal
    // contents.
    const VlcEntry* entries = table.entries;
    const std::string first = bitsOf(table.entries[0]);

    StatTree never;  // constructed only
    StatTree nothing;
    nothing.Init(1);
    nothing.Collect();
    for (const StatTree* empty : {&never, &nothing}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(table.Create(*empty), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Create: Source object is empty !");
        EXPECT_EQ(table.entries, entries);
        EXPECT_EQ(table.entryCount, 2);
        EXPECT_EQ(table.dimension, 1);
        EXPECT_EQ(table.entries[0].vector[0], 3);
        EXPECT_EQ(bitsOf(table.entries[0]), first);
    }
}

// A table filled by hand, without a tree.
void fillByHand(VlcTable& table, const std::vector<Vector>& vectors, int32_t dimension) {
    table.Allocate(static_cast<int32_t>(vectors.size()), dimension);
    for (size_t i = 0; i < vectors.size(); ++i) {
        // Lengths cycle through 1, 2 and 3 and codes are entry numbers. They needn't form a
        // decodable code, because the tests using this look only at the vectors.
        table.entries[i].length = static_cast<int32_t>(1 + i % 3);
        table.entries[i].code = static_cast<int32_t>(i);
        std::copy(vectors[i].begin(), vectors[i].end(), table.entries[i].vector);
    }
}

TEST(VlcTable, LoadIndexesDistinctVectors) {
    VlcTable table;
    // {2, 1} and {2, -1} share their first component, so the index has to compare the second one
    // too.
    fillByHand(table, {{2, 1}, {-5, 0}, {2, -1}, {0, 0}, {7, 7}}, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(table.entryCount, 5);
    expectIndexed(table);
    // Loading again replaces the index.
    table.Load();
    expectIndexed(table);
}

TEST(VlcTable, LoadRejectsDuplicates) {
    VlcTable table;
    // The equal vectors are the first and the last, so comparing neighbouring entries wouldn't
    // find them.
    fillByHand(table, {{2, 1}, {-5, 0}, {3, 3}, {2, 1}}, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(table.Load(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Load: Duplicate vectors !");
    // A duplicate empties the whole table, including its dimension, so the caller has to fill it
    // again before using it.
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(table.entryCount, 0);
    EXPECT_EQ(table.dimension, 0);
    EXPECT_EQ(table.root, nullptr);
}

}  // namespace
}  // namespace tarnel
