// Counting of vectors and the collected item table with its entropy.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "stats/stats.h"

namespace tarnel {

void StatTree::discardItems() {
    itemStore_.clear();
    itemVectors_.clear();
    items = nullptr;
    itemCount = 0;
    itemDimension = 0;
    itemTotal = 0;
    entropy = 0.0f;
}

void StatTree::Init(int32_t n) {
    discardItems();
    itemDimension = n;
    Clear();
    dimension = n;
    total = 0;
}

StatNode* StatTree::Add(int32_t n, const int32_t* v) {
    return AddCount(n, v, 1);
}

StatNode* StatTree::AddCount(int32_t n, const int32_t* v, int32_t count) {
    // The first check guards the item table's dimension, the second the tree's own.
    for (int32_t expected : {itemDimension, dimension}) {
        if (n != expected) {
            reportStatsDiagnostic("Bad vector dimension ! VD:" + std::to_string(expected));
            return nullptr;
        }
    }
    if (count < 1) return nullptr;
    StatNode** place = &root;
    while (StatNode* node = *place) {
        int32_t i = 0;
        while (i < n && v[i] == node->vector[i]) ++i;
        if (i == n) {
            node->count += count;
            total += count;
            return node;
        }
        place = v[i] > node->vector[i] ? &node->greater : &node->smaller;
    }
    *place = newNode(v, count);
    total += count;
    return *place;
}

int32_t StatTree::Collect() {
    discardItems();
    itemCount = nodeCount;
    itemDimension = dimension;
    itemTotal = total;
    if (itemCount == 0) return 0;

    const size_t components = static_cast<size_t>(itemDimension);
    itemStore_.resize(static_cast<size_t>(itemCount));
    itemVectors_.resize(static_cast<size_t>(itemCount) * components);

    // In-order walk with an explicit path: the tree's depth is not bounded by its inputs.
    std::vector<const StatNode*> path;
    int32_t i = 0;
    const StatNode* node = root;
    while (node || !path.empty()) {
        if (node) {
            path.push_back(node);
            node = node->smaller;
            continue;
        }
        node = path.back();
        path.pop_back();
        int32_t* vector = itemVectors_.data() + static_cast<size_t>(i) * components;
        std::memcpy(vector, node->vector, sizeof(int32_t) * components);
        itemStore_[static_cast<size_t>(i)] = StatItem{vector, node->count, 0.0f};
        ++i;
        node = node->greater;
    }

    // H = (1/N) sum c_i log2(1/p_i): p_i and the running sum are single precision, each
    // formula is evaluated in double from its float operands.
    float sum = 0.0f;
    for (StatItem& item : itemStore_) {
        item.probability = itemProbability(item.count, itemTotal);
        const double bits = std::log(1.0 / static_cast<double>(item.probability)) / std::log(2.0);
        sum = static_cast<float>(static_cast<double>(sum) +
                                 bits * static_cast<double>(static_cast<float>(item.count)));
    }
    entropy = static_cast<float>(static_cast<double>(sum) / static_cast<double>(itemTotal));
    items = itemStore_.data();
    return itemCount;
}

}  // namespace tarnel
