// Transform coding: the 8x8 DCT kernels behind Picture::forwardDct / inverseDct, and the
// uniform quantizer with its reconstruction.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace tarnel {

// One 8x8 block transform: reads 64 samples at src (row stride in samples), writes the 64
// rounded results at dst. All 64 inputs are read before any output is written, so src may
// equal dst. Results are stored as their low 16 bits (no clipping).
using DctBlockKernel = void (*)(const int16_t* src, ptrdiff_t srcStride, int16_t* dst,
                                ptrdiff_t dstStride);

// The plain scalar definitions: every formula evaluated in double from float operands and
// rounded to float, rounding half away from zero.
void forwardDctReference(const int16_t* src, ptrdiff_t srcStride, int16_t* dst,
                         ptrdiff_t dstStride);
void inverseDctReference(const int16_t* src, ptrdiff_t srcStride, int16_t* dst,
                         ptrdiff_t dstStride);

// The kernels the pictures use: the fastest bit-identical path on this machine, or the
// reference when referenceKernelsOnly().
DctBlockKernel forwardDctKernel();
DctBlockKernel inverseDctKernel();

// Every kernel this build has, for the bit-exactness tests and benchmarks.
struct DctKernelInfo {
    const char* name;
    DctBlockKernel forward;
    DctBlockKernel inverse;
};
// Number of entries written to *list (entry 0 is always the reference).
int availableDctKernels(const DctKernelInfo** list);

// Quantizer on 64 coefficients in row-major block order, in place. intra == 1 selects the
// intra rules, any other value the inter rules; step 0 leaves the block unchanged.
void quantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);
void dequantizeBlock(int16_t step, int16_t intra, int16_t block[kDctBlockSamples]);

}  // namespace tarnel
