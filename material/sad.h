// Sum of absolute differences of two square blocks of 8-bit samples: the cost the motion
// search minimises. The fast kernels give exactly the reference's result.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tarnel {

// size is 4 or 8; the result is at most 64 * 255.
using SadKernel = uint32_t (*)(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b,
                               ptrdiff_t bStride);

uint32_t sad4Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad8Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad4Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad8Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);

// The kernel for blocks of `size`, honouring referenceKernelsOnly().
SadKernel sadKernel(int size);

}  // namespace tarnel
