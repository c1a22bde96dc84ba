// The code table: built from a collected StatTree, indexed by vector.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "stats/stats.h"

namespace tarnel {

int32_t VlcTable::Create(const StatTree& tree) {
    const int32_t n = tree.itemCount;
    if (n > 1 && tree.itemTotal != 0) {
        Allocate(n, tree.itemDimension);
        const size_t components = static_cast<size_t>(dimension);
        std::vector<float> p(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            std::memcpy(entries[i].vector, tree.items[i].vector, sizeof(int32_t) * components);
            p[static_cast<size_t>(i)] = tree.items[i].probability;
        }
        MakeHuffmanCode(n, p.data(), entries);
        Load();
    } else if (n == 1 && tree.itemTotal != 0) {
        // A single distinct vector costs no bits.
        Free();
        dimension = tree.itemDimension;
    } else {
        reportStatsDiagnostic("Create: Source object is empty !");
    }
    return 0;
}

namespace {

bool vectorLess(const int32_t* a, const int32_t* b, int32_t dimension) {
    return std::lexicographical_compare(a, a + dimension, b, b + dimension);
}

}  // namespace

// Entries of equal length may be indexed in any order. Inserting each run of equal lengths
// median first keeps the index balanced where it matters: a picture whose values all get codes
// of one length (a ramp) would otherwise index them in ascending order, as a list.
void VlcTable::balanceEqualLengths(std::vector<int32_t>& order) const {
    std::vector<int32_t> run;
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t begin = 0; begin < order.size();) {
        size_t end = begin;
        while (end < order.size() && entries[order[end]].length == entries[order[begin]].length)
            ++end;
        run.assign(order.begin() + begin, order.begin() + end);
        std::sort(run.begin(), run.end(), [this](int32_t a, int32_t b) {
            return vectorLess(entries[a].vector, entries[b].vector, dimension);
        });
        // Breadth first over halves: each range gives its middle, then its two sides.
        ranges.assign(1, {0, run.size()});
        size_t out = begin;
        for (size_t r = 0; r < ranges.size(); ++r) {
            const auto [lo, hi] = ranges[r];
            if (lo >= hi) continue;
            const size_t mid = lo + (hi - lo) / 2;
            order[out++] = run[mid];
            ranges.push_back({lo, mid});
            ranges.push_back({mid + 1, hi});
        }
        begin = end;
    }
}

int32_t VlcTable::Load() {
    nodes_.clear();
    root = nullptr;
    if (entryCount == 0) return 0;

    std::vector<int32_t> order(static_cast<size_t>(entryCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
        return entries[a].length < entries[b].length;
    });
    balanceEqualLengths(order);

    // Sized once: the links below point into it.
    nodes_.resize(static_cast<size_t>(entryCount));
    VlcNode* nodes = nodes_.data();
    root = nodes;
    nodes[0] = VlcNode{nullptr, nullptr, &entries[order[0]]};
    for (int32_t k = 1; k < entryCount; ++k) {
        const int32_t* v = entries[order[static_cast<size_t>(k)]].vector;
        VlcNode** place = &root;
        while (VlcNode* node = *place) {
            const int32_t* w = node->entry->vector;
            int32_t i = 0;
            while (i < dimension && v[i] == w[i]) ++i;
            if (i == dimension) {
                reportStatsDiagnostic("Load: Duplicate vectors !");
                Free();
                return 0;
            }
            place = v[i] > w[i] ? &node->greater : &node->smaller;
        }
        nodes[k] = VlcNode{nullptr, nullptr, &entries[order[static_cast<size_t>(k)]]};
        *place = &nodes[k];
    }
    return 0;
}

void VlcTable::Free() {
    nodes_.clear();
    entryStore_.clear();
    entryVectors_.clear();
    root = nullptr;
    entries = nullptr;
    entryCount = 0;
    dimension = 0;
}

void VlcTable::Allocate(int32_t n, int32_t components) {
    Free();
    const size_t count = static_cast<size_t>(n);
    const size_t size = static_cast<size_t>(components);
    entryStore_.resize(count);
    entryVectors_.assign(count * size, 0);
    for (size_t i = 0; i < count; ++i) entryStore_[i] = VlcEntry{&entryVectors_[i * size], 0, 0};
    entries = count ? entryStore_.data() : nullptr;
    entryCount = n;
    dimension = components;
}

}  // namespace tarnel
