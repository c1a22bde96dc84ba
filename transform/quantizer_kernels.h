// The plain quantizer definitions and the branch-free versions quantizeBlock /
// dequantizeBlock run, bit-identical to them. Internal to the transform library and its tests.
#pragma once

#include <cstdint>

#include "picture/sizes.h"

namespace tarnel {

void quantizeBlockReference(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);
void dequantizeBlockReference(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);
void quantizeBlockFast(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);
void dequantizeBlockFast(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);

}  // namespace tarnel
