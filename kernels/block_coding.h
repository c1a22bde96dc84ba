// How a block is coded: the quantizer's rules depend on it.
#pragma once

#include <cstdint>

namespace tarnel {

// An intra block's DC is coded on its own, in steps of 8 and without a dead zone; an inter
// block's DC is quantized like every other coefficient.
enum class BlockCoding : int16_t { inter, intra };

}  // namespace tarnel
