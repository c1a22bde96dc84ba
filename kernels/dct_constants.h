// The butterfly constants of the 8x8 DCT, fixed by their single-precision bit patterns so that
// every build multiplies by exactly the same values.
#pragma once

#include <cstdint>

namespace tarnel::dct {

// std::bit_cast, which the WebAssembly tool chain's library lacks.
constexpr float floatFromBits(uint32_t bits) {
    return __builtin_bit_cast(float, bits);
}

inline constexpr float kCos4 = floatFromBits(0x3F3504F4);      // cos(4pi/16)
inline constexpr float kHalfCos1 = floatFromBits(0x3EFB14BD);  // cos(1pi/16)/2
inline constexpr float kHalfCos2 = floatFromBits(0x3EEC8360);  // cos(2pi/16)/2
inline constexpr float kHalfCos3 = floatFromBits(0x3ED4DB31);  // cos(3pi/16)/2
inline constexpr float kHalfCos4 = floatFromBits(0x3EB504F4);  // cos(4pi/16)/2
inline constexpr float kHalfCos5 = floatFromBits(0x3E8E39D9);  // cos(5pi/16)/2
inline constexpr float kHalfCos6 = floatFromBits(0x3E43EF14);  // cos(6pi/16)/2
inline constexpr float kHalfCos7 = floatFromBits(0x3DC7C5C7);  // cos(7pi/16)/2

}  // namespace tarnel::dct
