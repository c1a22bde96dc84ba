/*
 * Pins how textFromUtf8 turns UTF-8 into one byte per character: U+0000 to U+00FF keep their
 * value, while other characters and malformed input give '?'.
 */
#include <gtest/gtest.h>

#include <string>

#include "control/control.h"

namespace tarnel {
namespace {

using namespace std::string_literals;

TEST(TextFromUtf8, DecodesLatin1AndReplacesEverythingElse) {
    const struct {
        const char* name;
        // The s suffix on the nul case keeps all three bytes. Some literals are split because a
        // hex escape would take a following b or A as another digit.
        std::string utf8;
        std::string text;
    } cases[] = {
        {"ascii", "buffout[1] diff seq[2]", "buffout[1] diff seq[2]"},
        {"empty", "", ""},
        {"nul", "a\0b"s, "a\0b"s},
        {"control characters", "\x01\x1f\x7f", "\x01\x1f\x7f"},
        {"U+0080", "\xc2\x80", "\x80"},
        {"U+00E9", "caf\xc3\xa9", "caf\xe9"},
        {"U+00FF", "\xc3\xbf", "\xff"},
        {"U+0100", "\xc4\x80", "?"},
        {"U+20AC", "\xe2\x82\xac", "?"},
        {"U+FEFF", "\xef\xbb\xbfx", "?x"},
        {"U+1F600", "\xf0\x9f\x98\x80!", "?!"},
        {"U+10FFFF", "\xf4\x8f\xbf\xbf", "?"},
        {"stray continuation",
         "a\x80"
         "b",
         "a?b"},
        {"two stray continuations", "\x80\xbf", "??"},
        {"overlong two bytes", "\xc0\xaf", "??"},
        {"overlong C1", "\xc1\xbf", "??"},
        {"overlong three bytes", "\xe0\x80\xaf", "???"},
        {"overlong four bytes", "\xf0\x80\x80\xaf", "????"},
        {"surrogate", "\xed\xa0\x80", "???"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "????"},
        {"invalid lead F5", "\xf5\x80", "??"},
        {"invalid lead FF", "\xff", "?"},
        {"truncated at end", "ab\xe2\x82", "ab?"},
        {"truncated before ascii",
         "\xe2\x82"
         "A",
         "?A"},
        {"truncated before lead", "\xc3\xc3\xa9", "?\xe9"},
        {"truncated four bytes", "\xf0\x9f\x98", "?"},
    };
    // A cut sequence that was valid so far costs one '?', as E2 82 does. E0 80 AF costs three,
    // since 80 may not follow E0 and 80 and AF are then stray.
    for (const auto& c : cases) EXPECT_EQ(textFromUtf8(c.utf8), c.text) << c.name;
}

TEST(TextFromUtf8, ArbitraryBytesGiveAtMostOneCharacterEach) {
    std::string bytes;
    // 37 is odd, so each pass over b yields every byte value once, and repeat shifts the pass by
    // one: 102400 bytes in all.
    for (int repeat = 0; repeat < 400; ++repeat)
        for (int b = 0; b < 256; ++b) bytes.push_back(char(b * 37 + repeat));
    const std::string text = textFromUtf8(bytes);
    EXPECT_LE(text.size(), bytes.size());
    EXPECT_FALSE(text.empty());
}

}  // namespace
}  // namespace tarnel
