// Bits of a picture under the Huffman code of its own values.
#include <algorithm>

#include "stats/routes.h"

namespace tarnel {

int32_t HuffmanBits::flat(const Picture& picture) {
    countPictureValues(picture, histogram_);
    counts_.clear();
    // Only the counts decide the code lengths, so the values themselves are dropped here.
    for (const int32_t count : histogram_.counts) {
        if (count != 0) counts_.push_back(count);
    }
    return bitsOfCounts(static_cast<int32_t>(picture.samples()));
}

int32_t HuffmanBits::fromCounts(const int32_t* counts, size_t bins) {
    counts_.clear();
    int32_t total = 0;
    for (size_t k = 0; k < bins; ++k) {
        if (counts[k] == 0) continue;
        counts_.push_back(counts[k]);
        total += counts[k];
    }
    return bitsOfCounts(total);
}

int32_t HuffmanBits::bitsOfCounts(int32_t total) {
    const int32_t n = static_cast<int32_t>(counts_.size());
    if (n == 0) {
        // What VlcTable::Create says of an empty source.
        reportStatsDiagnostic("Create: Source object is empty !");
        return 0;
    }
    // A lone value costs no bits, and build needs at least two leaves to join under its root.
    if (n == 1) return 0;
    const int32_t* lengths = lengths_.build(n, counts_.data(), total);
    int32_t bits = 0;
    // The first n lengths belong to the leaves, in the order of counts_. Counts 5, 2, 1: 1 and 2
    // merge, then join 5 at the root, giving lengths 1, 2, 2 and 5 + 4 + 2 = 11 bits.
    for (int32_t i = 0; i < n; ++i) bits += lengths[i] * counts_[static_cast<size_t>(i)];
    return bits;
}

int32_t HuffmanBits::withTable(const Picture& picture) {
    const Picture* components[1] = {&picture};
    countPictureVectorsReference(tree_, 1, components);
    table_.Create(tree_);
    // Fewer than two distinct values cost 0 bits, as in bitsOfCounts.
    if (tree_.itemCount < 2) return 0;
    const StatItem* items = tree_.items;
    const StatItem* end = items + tree_.itemCount;
    int32_t bits = 0;
    for (int32_t e = 0; e < table_.entryCount; ++e) {
        const int32_t value = table_.entries[e].vector[0];
        // The search relies on items ascending by value, and its result is used unchecked, so
        // every table value must be among them.
        const StatItem* item = std::lower_bound(
            items, end, value, [](const StatItem& a, int32_t v) { return a.vector[0] < v; });
        bits += table_.entries[e].length * item->count;
    }
    return bits;
}

int32_t HuffmanBits::count(const Picture& picture) {
    return (this->*statsRoutes().pictureBits)(picture);
}

}  // namespace tarnel
