// The butterfly constants of the 8x8 DCT, fixed by their single-precision bit patterns so that
// every build multiplies by exactly the same values.
#pragma once

#include <bit>
#include <cstdint>

namespace tarnel::dct {

inline constexpr float kCos4 = std::bit_cast<float>(uint32_t{0x3F3504F4});      // cos(4pi/16)
inline constexpr float kHalfCos1 = std::bit_cast<float>(uint32_t{0x3EFB14BD});  // cos(1pi/16)/2
inline constexpr float kHalfCos2 = std::bit_cast<float>(uint32_t{0x3EEC8360});  // cos(2pi/16)/2
inline constexpr float kHalfCos3 = std::bit_cast<float>(uint32_t{0x3ED4DB31});  // cos(3pi/16)/2
inline constexpr float kHalfCos4 = std::bit_cast<float>(uint32_t{0x3EB504F4});  // cos(4pi/16)/2
inline constexpr float kHalfCos5 = std::bit_cast<float>(uint32_t{0x3E8E39D9});  // cos(5pi/16)/2
inline constexpr float kHalfCos6 = std::bit_cast<float>(uint32_t{0x3E43EF14});  // cos(6pi/16)/2
inline constexpr float kHalfCos7 = std::bit_cast<float>(uint32_t{0x3DC7C5C7});  // cos(7pi/16)/2

}  // namespace tarnel::dct
