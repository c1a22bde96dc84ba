// What both Huffman code constructions share. Internal to the kernels library.
#pragma once

#include <cstdint>

namespace tarnel {

// Appends one bit to a code word; unsigned so that lengths past 31 wrap instead of overflowing.
inline int32_t appendBit(int32_t code, uint32_t bit) {
    return static_cast<int32_t>(2u * static_cast<uint32_t>(code) + bit);
}

}  // namespace tarnel
