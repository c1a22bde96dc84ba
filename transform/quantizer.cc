// The quantizer entry points: the chosen kernel on one block.
#include "kernels/kernels.h"
#include "transform/transform.h"

namespace tarnel {

void quantizeBlock(int16_t step, BlockCoding coding, int16_t block[kDctBlockSamples]) {
    kernels().quantizer->quantize(step, coding, block);
}

void dequantizeBlock(int16_t step, BlockCoding coding, int16_t block[kDctBlockSamples]) {
    kernels().quantizer->dequantize(step, coding, block);
}

}  // namespace tarnel
