// Huffman code construction from single-precision probabilities.
//
// The list of nodes is kept sorted by falling probability; each merge joins the last two
// nodes and lets the sum rise above every node of smaller probability (strict float
// comparisons: it stays below equal ones). v[i] records where merge i came to rest, so the
// codes can be handed out by undoing the merges in reverse.
//
// The steps as written: bubble sorts, merge insertion and code assignment one place at a time.
#include <utility>
#include <vector>

#include "kernels/huffman_code.h"
#include "kernels/variants.h"
#include "stats/vlc_entry.h"

namespace tarnel {
namespace {

void makeCodeReference(int32_t n, float* p, VlcEntry* e) {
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

}  // namespace

const HuffmanKernels kHuffmanReference{makeCodeReference};

}  // namespace tarnel
