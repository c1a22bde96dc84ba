// Huffman code construction: the chosen kernel (kernels/huffman.cc holds the definition).
#include "kernels/kernels.h"
#include "stats/stats.h"

namespace tarnel {

void MakeHuffmanCode(int32_t n, float* p, VlcEntry* e) {
    kernels().huffman->makeCode(n, p, e);
}

}  // namespace tarnel
