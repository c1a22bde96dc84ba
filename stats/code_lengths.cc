// Huffman code lengths from counts, without the code table.
//
// MakeHuffmanCode keeps one list sorted by falling probability and merges its last two nodes;
// a merged node rests below the nodes of equal probability. So the list is always ordered by
// (falling probability, leaves before merged nodes, leaves in their sorted order, merged nodes
// oldest first), and its last node is the least probable one, a merged node before a leaf of
// equal probability, the newest of equally probable merged nodes. Merged probabilities never
// fall from one merge to the next (float sums round monotonically), so the merged nodes wait in
// creation order and the list needs no insertions: a queue of leaves and a queue of merged
// nodes, taken from in that order, give the same merges, hence the same lengths.
#include <algorithm>
#include <cstring>

#include "stats/stats.h"

namespace tarnel {

namespace {

// Sort key of leaf i: falling probability, then rising value. Probabilities are positive, so
// their bit patterns order as they do.
uint64_t leafKey(float p, int32_t i) {
    uint32_t bits;  // std::bit_cast is missing from the WebAssembly tool chain's library
    std::memcpy(&bits, &p, sizeof bits);
    return (static_cast<uint64_t>(~bits) << 32) | static_cast<uint32_t>(i);
}

}  // namespace

const int32_t* HuffmanLengths::build(int32_t n, const int32_t* counts, int32_t total) {
    const size_t leaves = static_cast<size_t>(n);
    const size_t nodes = 2 * leaves - 1;  // leaves, n - 2 merges and the root
    order_.resize(leaves);
    probability_.resize(nodes);
    parent_.resize(nodes);
    lengths_.resize(nodes);
    queueP_.resize(leaves);
    queueNode_.resize(leaves);

    for (int32_t i = 0; i < n; ++i) {
        probability_[i] = itemProbability(counts[i], total);
        order_[i] = leafKey(probability_[i], i);
    }
    std::sort(order_.begin(), order_.end());

    // Leaves are taken from the back of order_. Merged nodes wait in queue_ in creation order;
    // [head, top) is the group of least probability, taken newest first (from top - 1); the
    // slots [top, next) are taken, and [next, end) holds the later groups.
    int32_t leaf = n - 1;
    size_t head = 0, top = 0, next = 0, end = 0;
    auto takeLast = [&]() {
        if (top > head && (leaf < 0 || queueP_[head] <= probability_[order_[leaf] & 0xFFFFFFFF])) {
            const int32_t node = queueNode_[--top];
            if (top == head) {
                head = top = next;
                while (top < end && queueP_[top] == queueP_[head]) ++top;
                next = top;
            }
            return node;
        }
        return static_cast<int32_t>(order_[leaf--] & 0xFFFFFFFF);
    };
    auto push = [&](float p, int32_t node) {
        if (top == head) {  // nothing waits
            queueP_[end] = p;
            queueNode_[end] = node;
            head = end;
            top = next = ++end;
        } else if (next == end && p == queueP_[head]) {  // newest of the least probable group
            queueP_[top] = p;
            queueNode_[top] = node;
            next = end = ++top;
        } else {
            queueP_[end] = p;
            queueNode_[end] = node;
            ++end;
        }
    };

    for (int32_t merged = n; merged < 2 * n - 2; ++merged) {
        const int32_t last = takeLast();
        const int32_t before = takeLast();
        probability_[merged] = probability_[before] + probability_[last];
        parent_[last] = parent_[before] = merged;
        push(probability_[merged], merged);
    }
    const int32_t root = 2 * n - 2;
    parent_[takeLast()] = root;
    parent_[takeLast()] = root;

    // Parents are made after their children: one pass down from the root gives every depth.
    lengths_[root] = 0;
    for (int32_t node = root - 1; node >= 0; --node) lengths_[node] = lengths_[parent_[node]] + 1;
    return lengths_.data();
}

}  // namespace tarnel
