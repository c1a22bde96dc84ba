// The reader behind the two command grammars: a text matched against a scanf-like pattern.
// Internal to the control library and its tests.
//
// The rules, those of scanf for these patterns, made safe for any text:
// - The text ends at its first NUL byte, as the C string a host hands over would.
// - White space is the C locale's: ' ', '\t', '\n', '\v', '\f', '\r'. Every other byte,
//   including control characters and bytes 0x80...0xff, is an ordinary character.
// - A blank in the pattern matches any run of white space in the text, including none.
// - A literal pattern character must equal the next text character exactly (case matters).
// - %d skips white space, takes an optional '+' or '-' and then at least one decimal digit;
//   the value saturates to the 32-bit range, INT32_MIN ... INT32_MAX.
// - %s skips white space and takes the following run of non-white-space characters; the
//   first 511 are kept, the rest of that run is skipped (it never becomes the next field).
// - Matching stops at the first failure or at the end of the text; fields already read keep
//   their values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel {

// Words are held as in 512-byte buffers: at most 511 characters.
inline constexpr size_t kWordChars = 511;

// The fields a pattern read, in pattern order: `count` of them were read before matching
// stopped; %d fields fill `numbers`, %s fields fill `words`, each in its own order. Fields
// not reached keep 0 or the empty word.
struct ScanFields {
    int count = 0;
    int32_t numbers[2] = {0, 0};
    std::string words[3];
};

// Matches `text` against `pattern` (at most two %d and three %s) by the rules above.
ScanFields scanPattern(std::string_view text, std::string_view pattern);

// The low 16 bits of a number read by scanPattern, as the 16-bit request fields store it.
inline int16_t low16(int32_t value) {
    return int16_t(uint16_t(uint32_t(value)));
}

// ASCII letters compared without case; every other byte compared exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tarnel
