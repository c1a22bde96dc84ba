// Huffman code construction from single-precision probabilities.
//
// The list of nodes is kept sorted by falling probability; each merge joins the last two
// nodes and lets the sum rise above every node of smaller probability (strict float
// comparisons: it stays below equal ones). v[i] records where merge i came to rest, so the
// codes can be handed out by undoing the merges in reverse.
#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

#include "stats/stats.h"

namespace tarnel {

namespace {

// Appends one bit to a code word; unsigned so that lengths past 31 wrap instead of overflowing.
int32_t appendBit(int32_t code, uint32_t bit) {
    return static_cast<int32_t>(2u * static_cast<uint32_t>(code) + bit);
}

}  // namespace

void makeHuffmanCodeReference(int32_t n, float* p, VlcEntry* e) {
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n - 1 - i; ++j) {
            if (p[j + 1] > p[j]) {
                std::swap(p[j], p[j + 1]);
                std::swap(e[j], e[j + 1]);
            }
        }
    }

    std::vector<int32_t> v(static_cast<size_t>(n));
    for (int32_t i = 0; i <= n - 3; ++i) {
        const int32_t k = n - 1 - i;
        p[k - 1] = p[k - 1] + p[k];
        p[k] = 0.0f;
        int32_t j = k - 1;
        while (j > 0 && p[j] > p[j - 1]) {
            std::swap(p[j - 1], p[j]);
            --j;
        }
        v[static_cast<size_t>(i)] = j;
    }

    e[0].length = 1;
    e[0].code = 1;
    e[1].length = 1;
    e[1].code = 0;
    for (int32_t i = n - 2, m = 1; i >= 1; --i, ++m) {
        const int32_t s = v[static_cast<size_t>(i - 1)];
        const int32_t length = e[s].length;
        const int32_t code = e[s].code;
        for (int32_t j = s; j < n - 1; ++j) {
            e[j].length = e[j + 1].length;
            e[j].code = e[j + 1].code;
        }
        e[m].length = length + 1;
        e[m].code = appendBit(code, 1);
        e[m + 1].length = length + 1;
        e[m + 1].code = appendBit(code, 0);
    }

    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n - 1 - i; ++j) {
            if (e[j + 1].length < e[j].length) std::swap(e[j], e[j + 1]);
        }
    }
}

void makeHuffmanCodeFast(int32_t n, float* p, VlcEntry* e) {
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

void MakeHuffmanCode(int32_t n, float* p, VlcEntry* e) {
    if (referenceKernelsOnly()) {
        makeHuffmanCodeReference(n, p, e);
    } else {
        makeHuffmanCodeFast(n, p, e);
    }
}

}  // namespace tarnel
