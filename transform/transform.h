// Transform coding: the 8x8 DCT of pictures over the chosen block kernels (see
// kernels/kernels.h), and the uniform quantizer with its reconstruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernels/block_coding.h"
#include "kernels/block_size.h"
#include "picture/picture.h"

namespace tarnel {

// 8x8 DCT-II / DCT-III, orthonormal, single precision, rounded half away from zero, into
// `destination` from `source` (the destination itself when none; in place is safe). Only whole
// blocks inside both pictures are transformed; the others are left alone.
void forwardDctBlock(Picture& destination, int x, int y, const Picture* source = nullptr);
void inverseDctBlock(Picture& destination, int x, int y, const Picture* source = nullptr);
// Every block, rows of blocks top to bottom, blocks left to right.
void forwardDct(Picture& destination, const Picture* source = nullptr);
void inverseDct(Picture& destination, const Picture* source = nullptr);

// Quantizer on 64 coefficients in row-major block order, in place, under the rules of
// `coding`; step 0 leaves the block unchanged.
void quantizeBlock(int16_t step, BlockCoding coding, int16_t block[kDctBlockSamples]);
void dequantizeBlock(int16_t step, BlockCoding coding, int16_t block[kDctBlockSamples]);

}  // namespace tarnel
