// Huffman construction: optimality and completeness on many histograms.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "stats/stats.h"
#include "tests/stats/stats_test_util.h"

namespace tarnel {
namespace {

using test::bitsOf;

// Optimal prefix-code cost for the counts, from a priority queue of integer weights.
int64_t optimalCost(const std::vector<int32_t>& counts) {
    // std::greater turns the queue round, so top() is the smallest weight.
    std::priority_queue<int64_t, std::vector<int64_t>, std::greater<int64_t>> queue(counts.begin(),
                                                                                    counts.end());
    int64_t cost = 0;
    while (queue.size() > 1) {
        const int64_t a = queue.top();
        queue.pop();
        const int64_t b = queue.top();
        queue.pop();
        // Each merge puts one more bit on everything below it, so the sums add up to count times
        // length over all values. For 1, 2, 3 the merges cost 3 and 6, and lengths 2, 2, 1 give 2
        // + 4 + 3, also 9.
        cost += a + b;
        queue.push(a + b);
    }
    return cost;
}

// Histograms of the kinds the coder meets: flat with many ties, peaked, geometric.
std::vector<int32_t> randomCounts(std::mt19937& random, int shape) {
    const int32_t n = 2 + static_cast<int32_t>(random() % 300);
    std::vector<int32_t> counts(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        switch (shape) {
            case 0:
                counts[i] = 1 + static_cast<int32_t>(random() % 4);
                break;
            case 1: {
                const double d = (i - n / 2.0) / (1.0 + n / 16.0);
                counts[i] = 1 + static_cast<int32_t>(3000.0 / (1.0 + d * d)) +
                            static_cast<int32_t>(random() % 5);
                break;
            }
            default:
                // Counts double with i until the shift stops at 16, where 65536 modulo 50000
                // leaves 15537 to 15539. The cap also keeps the shift in range for large i.
                counts[i] = 1 + (static_cast<int32_t>(1u << std::min(16, i)) +
                                 static_cast<int32_t>(random() % 3)) %
                                    50000;
                break;
        }
    }
    // Breaks the link between a value and the size of its count, so the code cannot lean on sorted
    // input.
    std::shuffle(counts.begin(), counts.end(), random);
    return counts;
}

TEST(HuffmanCode, CompletePrefixFreeAndOptimal) {
    std::mt19937 random(2024);
    for (int round = 0; round < 300; ++round) {
        const std::vector<int32_t> counts = randomCounts(random, round % 3);
        StatTree tree;
        tree.Init(1);
        for (size_t v = 0; v < counts.size(); ++v) {
            // Values start at -100, so negative ones are covered. The cost below adds 100 to get
            // back to the index in counts.
            const int32_t value = static_cast<int32_t>(v) - 100;
            tree.AddCount(1, &value, counts[v]);
        }
        // Comes after the last AddCount and before the table is built from the tree.
        tree.Collect();
        VlcTable table;
        table.Create(tree);
        ASSERT_EQ(table.entryCount, static_cast<int32_t>(counts.size()));

        int32_t longest = 0;
        int64_t cost = 0;
        std::vector<std::string> words;
        for (int32_t i = 0; i < table.entryCount; ++i) {
            const VlcEntry& e = table.entries[i];
            if (i > 0) {
                // Entries must be ordered from short to long; equal lengths may stand side by
                // side.
                EXPECT_LE(table.entries[i - 1].length, e.length);
            }
            longest = std::max(longest, e.length);
            cost += int64_t{e.length} * counts[static_cast<size_t>(e.vector[0] + 100)];
            words.push_back(bitsOf(e));
        }
        // Keeps the shifts below, and their sum, inside 64 bits.
        ASSERT_LT(longest, 62);
        // Lengths 1, 2, 2 give 2 + 1 + 1 = 4, equal to 1 << 2. A smaller sum would mean unused
        // code words, a larger one that no prefix-free code has these lengths.
        uint64_t kraft = 0;  // sum of 2^-length in units of 2^-longest
        for (int32_t i = 0; i < table.entryCount; ++i)
            kraft += uint64_t{1} << (longest - table.entries[i].length);
        EXPECT_EQ(kraft, uint64_t{1} << longest) << "round " << round;

        // After sorting, a word that is a prefix of any other is also a prefix of its direct
        // successor, so comparing neighbours covers all pairs.
        std::sort(words.begin(), words.end());
        for (size_t i = 1; i < words.size(); ++i)
            EXPECT_NE(words[i].compare(0, words[i - 1].size(), words[i - 1]), 0)
                << words[i - 1] << " prefixes " << words[i];
        // Ties allow several optimal codes with different lengths, so the total cost is compared
        // and not the single lengths.
        EXPECT_EQ(cost, optimalCost(counts)) << "round " << round;
    }
}

}  // namespace
}  // namespace tarnel
