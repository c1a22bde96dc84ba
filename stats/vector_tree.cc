// Node storage of the vector tree.
#include <algorithm>
#include <cstring>

#include "stats/stats.h"

namespace tarnel {

namespace {

// Components per chunk: a few thousand distinct vectors share one allocation.
constexpr size_t kChunkVectors = 4096;

}  // namespace

StatNode* VectorTree::newNode(const int32_t* v, int32_t count) {
    const size_t components = static_cast<size_t>(dimension);
    if (chunkUsed_ + components > chunkCapacity_ || componentChunks_.empty()) {
        chunkCapacity_ = std::max<size_t>(components * kChunkVectors, 1);
        componentChunks_.push_back(std::make_unique<int32_t[]>(chunkCapacity_));
        chunkUsed_ = 0;
    }
    int32_t* vector = componentChunks_.back().get() + chunkUsed_;
    chunkUsed_ += components;
    std::memcpy(vector, v, sizeof(int32_t) * components);
    ++nodeCount;
    return &nodes_.emplace_back(StatNode{vector, count, nullptr, nullptr});
}

void VectorTree::Clear() {
    // The pools hold every node, so no walk of the tree (of any depth) is needed.
    nodes_.clear();
    componentChunks_.clear();
    chunkUsed_ = 0;
    chunkCapacity_ = 0;
    root = nullptr;
    nodeCount = 0;
}

}  // namespace tarnel
