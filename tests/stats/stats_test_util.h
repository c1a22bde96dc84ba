// Helpers shared by the statistics tests: building trees from counts and reading them back.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "stats/stats.h"

namespace tarnel::test {

using Vector = std::vector<int32_t>;
using Counted = std::pair<Vector, int32_t>;

// One-dimensional tree holding value v counts[v] times, added one at a time and interleaved
// (value 0, 1, ..., then again) so no value arrives as one block. Collected.
inline void countValues(StatTree& tree, const std::vector<std::pair<int32_t, int32_t>>& counts) {
    tree.Init(1);
    int32_t round = 0;
    for (bool more = true; more; ++round) {
        more = false;
        for (const auto& [value, count] : counts) {
            if (round < count) {
                tree.Add(1, &value);
                more = true;
            }
        }
    }
    tree.Collect();
}

inline std::vector<Counted> itemsOf(const StatTree& tree) {
    std::vector<Counted> items;
    for (int32_t i = 0; i < tree.itemCount; ++i) {
        const StatItem& item = tree.items[i];
        items.emplace_back(Vector(item.vector, item.vector + tree.itemDimension), item.count);
    }
    return items;
}

// The tree's nodes in order; the tests' trees are shallow enough for recursion.
inline void walk(const StatNode* node, int32_t dimension, std::vector<Counted>& out) {
    if (!node) return;
    walk(node->smaller, dimension, out);
    out.emplace_back(Vector(node->vector, node->vector + dimension), node->count);
    walk(node->greater, dimension, out);
}

inline std::vector<Counted> nodesOf(const StatTree& tree) {
    std::vector<Counted> nodes;
    walk(tree.root, tree.dimension, nodes);
    return nodes;
}

// The code word as it is sent, first bit leftmost.
inline std::string bitsOf(const VlcEntry& entry) {
    std::string bits;
    for (int32_t b = entry.length - 1; b >= 0; --b) bits += ((entry.code >> b) & 1) ? '1' : '0';
    return bits;
}

}  // namespace tarnel::test
