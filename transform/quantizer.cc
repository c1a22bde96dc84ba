// The quantizer entry points: the chosen kernel on one block.
#include "kernels/kernels.h"
#include "transform/transform.h"

namespace tarnel {

void quantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]) {
    kernels().quantizer->quantize(step, intra, block);
}

void dequantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]) {
    kernels().quantizer->dequantize(step, intra, block);
}

}  // namespace tarnel
