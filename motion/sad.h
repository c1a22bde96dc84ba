// The variants of the block difference kernel, for the checks that compare them. The fast
// kernels give exactly the reference's result.
#pragma once

#include <cstddef>
#include <cstdint>

#include "motion/motion.h"

namespace tarnel {

uint32_t sad4Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad8Reference(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad4Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);
uint32_t sad8Fast(const uint8_t* a, ptrdiff_t aStride, const uint8_t* b, ptrdiff_t bStride);

}  // namespace tarnel
