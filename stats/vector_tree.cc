// Node storage of the vector tree.
#include <cstring>
#include <new>

#include "stats/stats.h"

namespace tarnel {

StatNode* VectorTree::newNode(const int32_t* v, int32_t count) {
    // The components follow the node in one allocation: one allocation per distinct vector.
    void* block =
        ::operator new(sizeof(StatNode) + sizeof(int32_t) * static_cast<size_t>(dimension));
    StatNode* node = new (block)
        StatNode{reinterpret_cast<int32_t*>(static_cast<char*>(block) + sizeof(StatNode)), count,
                 nullptr, nullptr};
    std::memcpy(node->vector, v, sizeof(int32_t) * static_cast<size_t>(dimension));
    ++nodeCount;
    return node;
}

void VectorTree::Clear() {
    // Rotating each smaller child up turns the tree into a chain along `greater`, freed as it
    // is walked: no recursion, so a tree degenerated into a list of any length is fine.
    StatNode* node = root;
    while (node) {
        if (StatNode* smaller = node->smaller) {
            node->smaller = smaller->greater;
            smaller->greater = node;
            node = smaller;
        } else {
            StatNode* next = node->greater;
            ::operator delete(node);
            node = next;
        }
    }
    root = nullptr;
    nodeCount = 0;
}

}  // namespace tarnel
