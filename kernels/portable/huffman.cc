// Huffman code construction with the reference's results from stable sorts, binary-searched
// insertion and block moves.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include "kernels/huffman_code.h"
#include "kernels/variants.h"
#include "stats/vlc_entry.h"

namespace tarnel {
namespace {

void makeCodePortable(int32_t n, float* p, VlcEntry* e) {
    const size_t count = static_cast<size_t>(n);

    // A bubble sort that swaps only on a strict comparison is a stable sort.
    std::vector<int32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [p](int32_t a, int32_t b) { return p[a] > p[b]; });
    std::vector<VlcEntry> entries(count);
    std::vector<float> probabilities(count);
    for (size_t i = 0; i < count; ++i) {
        entries[i] = e[order[i]];
        probabilities[i] = p[order[i]];
    }
    std::copy(entries.begin(), entries.end(), e);
    std::copy(probabilities.begin(), probabilities.end(), p);

    // p[0..k-2] stays sorted by falling probability, so the place the sum rises to is the
    // first node of smaller probability.
    std::vector<int32_t> v(count);
    for (int32_t i = 0; i <= n - 3; ++i) {
        const int32_t k = n - 1 - i;
        const float merged = p[k - 1] + p[k];
        p[k] = 0.0f;
        const int32_t j =
            static_cast<int32_t>(std::upper_bound(p, p + k - 1, merged, std::greater<float>()) - p);
        std::memmove(p + j + 1, p + j, sizeof(float) * static_cast<size_t>(k - 1 - j));
        p[j] = merged;
        v[static_cast<size_t>(i)] = j;
    }

    // Before undoing a merge only positions 0..m hold nodes; everything past them is
    // overwritten before it is read, so only that live part is moved.
    std::vector<int32_t> lengths(count), codes(count);
    lengths[0] = 1;
    codes[0] = 1;
    lengths[1] = 1;
    codes[1] = 0;
    for (int32_t i = n - 2, m = 1; i >= 1; --i, ++m) {
        const int32_t s = v[static_cast<size_t>(i - 1)];
        const int32_t length = lengths[s];
        const int32_t code = codes[s];
        const size_t moved = sizeof(int32_t) * static_cast<size_t>(m - s);
        std::memmove(&lengths[s], &lengths[s + 1], moved);
        std::memmove(&codes[s], &codes[s + 1], moved);
        lengths[m] = length + 1;
        codes[m] = appendBit(code, 1);
        lengths[m + 1] = length + 1;
        codes[m + 1] = appendBit(code, 0);
    }
    for (size_t i = 0; i < count; ++i) {
        e[i].length = lengths[i];
        e[i].code = codes[i];
    }

    std::stable_sort(e, e + n,
                     [](const VlcEntry& a, const VlcEntry& b) { return a.length < b.length; });
}

}  // namespace

const HuffmanKernels kHuffmanPortable{makeCodePortable};

}  // namespace tarnel
