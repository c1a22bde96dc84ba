/*
 * Checks the text scanner behind the control's commands, mostly through a table of texts and
 * patterns. scanPattern walks text and pattern together, stores numbers and words in separate
 * slots and stops at the first mismatch; its count says how many fields were read until then.
 * Large noisy inputs then check the limits on count and word length, and two last tests cover
 * narrowing to 16 bits and comparing without case.
 */
#include "control/scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel {
namespace {

using namespace std::string_literals;

// `numbers` and `words` list only the fields that are expected to be filled. `text` is a
// std::string so that a case can hold a NUL byte, and PrintTo makes failures show the case's name.
struct ScanCase {
    const char* name;
    std::string text;
    const char* pattern;
    int count;
    std::vector<int32_t> numbers;
    std::vector<std::string> words;
    friend void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }
};

class ScanRules : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanRules, ReadsFieldsUntilTheFirstMismatch) {
    const ScanCase& c = GetParam();
    const ScanFields fields = scanPattern(c.text, c.pattern);
    EXPECT_EQ(fields.count, c.count);
    // Slots beyond the expected ones are checked too: a number that was not read must be 0 and a
    // word empty.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(fields.numbers[i], i < c.numbers.size() ? c.numbers[i] : 0) << "number " << i;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(fields.words[i], i < c.words.size() ? c.words[i] : "") << "word " << i;
}

const std::string kLong(600, 'a');
// What is left of kLong after scanning: a word keeps its first kWordChars characters, and the rest
// is consumed without being stored.
const std::string kKept(kWordChars, 'a');

// A blank in the pattern matches any run of white space, even none, while a literal must match
// exactly. For "seq[3] ,8" the 3 and the bracket match, then the space meets the comma, so the
// count stays 1. A mismatch after a field does not take it back: "seq[3" still counts 1. Texts
// with a NUL need the s suffix to keep the bytes behind it, and "\0002" is a NUL followed by the
// digit 2, as an octal escape takes at most three digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ScanRules,
    ::testing::Values(
        ScanCase{
            "AllFields", "buffout[1] diff seq[2]", "buffout[%d] %s %s", 3, {1}, {"diff", "seq[2]"}},
        ScanCase{"BlankMatchesNoWhiteSpace", "buffout[1]diff", "buffout[%d] %s", 2, {1}, {"diff"}},
        ScanCase{"BlankMatchesAnyWhiteSpace",
                 "buffout[1] \t\n\v\f\rdiff",
                 "buffout[%d] %s",
                 2,
                 {1},
                 {"diff"}},
        ScanCase{"NumberSkipsWhiteSpace", "seq[ \t7]", "seq[%d]", 1, {7}, {}},
        ScanCase{"PlusSign", "seq[+7]", "seq[%d]", 1, {7}, {}},
        ScanCase{"MinusSign", "seq[-7]", "seq[%d]", 1, {-7}, {}},
        ScanCase{"SignWithoutDigits", "seq[-]", "seq[%d]", 0, {}, {}},
        ScanCase{"SignThenWhiteSpace", "seq[- 7]", "seq[%d]", 0, {}, {}},
        ScanCase{"NoDigits", "seq[x]", "seq[%d]", 0, {}, {}},
        ScanCase{"NumberStopsAtNonDigit", "seq[12x]", "seq[%d]", 1, {12}, {}},
        ScanCase{"HexIsDecimalZero", "seq[0x10]", "seq[%d]", 1, {0}, {}},
        ScanCase{"LeadingZeros", "seq[0000000000000000000042]", "seq[%d]", 1, {42}, {}},
        ScanCase{"Int32Max", "seq[2147483647]", "seq[%d]", 1, {2147483647}, {}},
        ScanCase{"SaturatesHigh", "seq[2147483648]", "seq[%d]", 1, {2147483647}, {}},
        ScanCase{"Int32Min", "seq[-2147483648]", "seq[%d]", 1, {INT32_MIN}, {}},
        ScanCase{"SaturatesLow", "seq[-99999999999999999999]", "seq[%d]", 1, {INT32_MIN}, {}},
        ScanCase{"SecondNumber", "seq[3],8", "seq[%d],%d", 2, {3, 8}, {}},
        ScanCase{"SecondNumberAfterWhiteSpace", "seq[3], -8", "seq[%d],%d", 2, {3, -8}, {}},
        ScanCase{"LiteralNeedsNoWhiteSpace", "seq[3] ,8", "seq[%d],%d", 1, {3}, {}},
        ScanCase{"MissingClosingBracket", "seq[3", "seq[%d]", 1, {3}, {}},
        ScanCase{"TrailingTextIgnored", "seq[3]xyz", "seq[%d]", 1, {3}, {}},
        ScanCase{"LiteralIsCaseSensitive", "SEQ[3]", "seq[%d]", 0, {}, {}},
        ScanCase{"LeadingWhiteSpaceBeforeLiteral", " seq[3]", "seq[%d]", 0, {}, {}},
        ScanCase{"EmptyText", "", "buffout[%d] %s %s", 0, {}, {}},
        ScanCase{"WhiteSpaceOnly", " \t ", "%s", 0, {}, {}},
        ScanCase{"WordAfterFailedNumber", "buffout[x] diff", "buffout[%d] %s", 0, {}, {}},
        ScanCase{"WordsSplitOnWhiteSpaceOnly", "a,b;c[1] d", "%s %s", 2, {}, {"a,b;c[1]", "d"}},
        ScanCase{"ControlCharactersAreWordCharacters",
                 "a\x01\x1b\x7f"
                 "b c",
                 "%s %s",
                 2,
                 {},
                 {"a\x01\x1b\x7f"
                  "b",
                  "c"}},
        ScanCase{"HighBytesAreWordCharacters",
                 "\xe9t\xe9 \x85\xa0",
                 "%s %s",
                 2,
                 {},
                 {"\xe9t\xe9", "\x85\xa0"}},
        ScanCase{
            "TextEndsAtNul", "buffout[1] diff\0 seq[2]"s, "buffout[%d] %s %s", 2, {1}, {"diff"}},
        ScanCase{"NulInsideNumber", "seq[1\0002]"s, "seq[%d]", 1, {1}, {}},
        ScanCase{"NulFirst", "\0buffout[1]"s, "buffout[%d]", 0, {}, {}},
        ScanCase{"OverlongWordIsTruncated", kLong, "%s", 1, {}, {kKept}},
        ScanCase{
            "RestOfOverlongWordIsSkipped", kLong + " b c", "%s %s %s", 3, {}, {kKept, "b", "c"}},
        ScanCase{"RestOfOverlongWordIsNotANumber", kLong + "7 8", "%s %d", 2, {8}, {kKept}},
        ScanCase{"WordOfExactlyMaximumLength", kKept + " b", "%s %s", 2, {}, {kKept, "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScanRules, HundredKilobytesOfArbitraryBytesParseSafely) {
    std::string noise(100 * 1024, '\0');
    uint32_t state = 12345;
    for (char& c : noise) {
        // A fixed seed and unsigned arithmetic that wraps give the same bytes on every run, so a
        // failure can be repeated. The top eight bits of the state become the character.
        state = state * 1103515245u + 12345u;
        c = char(state >> 24);
    }
    for (const std::string& text :
         {noise, "buffout[1] " + noise, "buffout[1] diff seq[2] " + noise,
          "buffout[1] " + std::string(100 * 1024, 'q'), std::string(100 * 1024, ' ')}) {
        // Noise can match any part of the pattern, so only the limits are checked: at most three
        // fields, and no word longer than kWordChars.
        const ScanFields fields = scanPattern(text, "buffout[%d] %s %s");
        EXPECT_LE(fields.count, 3);
        for (const std::string& word : fields.words) EXPECT_LE(word.size(), kWordChars);
    }
    // All three fields end before the noise begins, so here the result is known exactly.
    const ScanFields fields = scanPattern("buffout[1] diff seq[2] " + noise, "buffout[%d] %s %s");
    EXPECT_EQ(fields.count, 3);
    EXPECT_EQ(fields.words[1], "seq[2]");
}

TEST(ScanRules, Low16KeepsTheLowBitsOfANumber) {
    // The low 16 bits are read as a signed number: 70000 - 65536 = 4464, and 65535 has all 16 bits
    // set, which is -1.
    const struct {
        int32_t value;
        int16_t stored;
    } cases[] = {{0, 0},        {32767, 32767}, {32768, -32768}, {65535, -1},     {65536, 0},
                 {70000, 4464}, {-1, -1},       {-32769, 32767}, {INT32_MAX, -1}, {INT32_MIN, 0}};
    for (const auto& c : cases) EXPECT_EQ(low16(c.value), c.stored) << c.value;
}

TEST(ScanRules, CaseIsIgnoredForAsciiLettersOnly) {
    EXPECT_TRUE(equalsIgnoringCase("QuAnT", "quant"));
    EXPECT_TRUE(equalsIgnoringCase("", ""));
    // A word that is only the beginning of the other does not match, whichever of the two is
    // longer.
    EXPECT_FALSE(equalsIgnoringCase("quan", "quant"));
    EXPECT_FALSE(equalsIgnoringCase("quant ", "quant"));
    // Both pairs below differ only by 0x20, just like the two cases of an ASCII letter, so
    // ignoring that bit without checking for a letter would make them equal.
    EXPECT_FALSE(equalsIgnoringCase("\xc9", "\xe9"));  // Latin-1 letters compare exactly
    EXPECT_FALSE(equalsIgnoringCase("[", "{"));        // 0x5b and 0x7b are not letters
}

}  // namespace
}  // namespace tarnel
