// Host text to the parser's 8-bit characters.
//
// Decoding follows UTF-8 as the Unicode standard defines it: overlong forms, surrogates
// (U+D800 ... U+DFFF) and values above U+10FFFF are malformed. Each maximal ill-formed
// subsequence (a lead byte with the continuation bytes that can still belong to it, or a
// stray byte) becomes one '?', and decoding resumes at the byte that broke it.
#include "control/control.h"

namespace tarnel {

namespace {

struct Lead {
    int continuations;  // bytes that follow, 0 ... 3; -1 for a byte that cannot lead
    uint8_t low, high;  // allowed range of the first continuation byte
    uint32_t bits;      // payload of the lead byte
};

Lead lead(uint8_t b) {
    if (b < 0x80) return {0, 0, 0, b};
    if (b >= 0xc2 && b <= 0xdf) return {1, 0x80, 0xbf, b & 0x1fu};
    if (b == 0xe0) return {2, 0xa0, 0xbf, 0};
    if (b == 0xed) return {2, 0x80, 0x9f, 0xd};
    if (b >= 0xe1 && b <= 0xef) return {2, 0x80, 0xbf, b & 0x0fu};
    if (b == 0xf0) return {3, 0x90, 0xbf, 0};
    if (b == 0xf4) return {3, 0x80, 0x8f, 4};
    if (b >= 0xf1 && b <= 0xf3) return {3, 0x80, 0xbf, b & 0x07u};
    return {-1, 0, 0, 0};
}

// Whether `c` can be continuation byte `k` (0 ... continuations - 1) after lead `l`.
bool continues(const Lead& l, int k, uint8_t c) {
    return c >= (k == 0 ? l.low : 0x80) && c <= (k == 0 ? l.high : 0xbf);
}

}  // namespace

std::string textFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const Lead l = lead(uint8_t(utf8[i++]));
        if (l.continuations < 0) {
            out.push_back('?');
            continue;
        }
        uint32_t code = l.bits;
        int taken = 0;
        for (; taken < l.continuations && i < utf8.size(); ++taken, ++i) {
            const uint8_t c = uint8_t(utf8[i]);
            if (!continues(l, taken, c)) break;
            code = code << 6 | (c & 0x3fu);
        }
        out.push_back(taken == l.continuations && code <= 0xff ? char(code) : '?');
    }
    return out;
}

size_t utf8CharacterBytes(std::string_view utf8) {
    if (utf8.empty()) return 0;
    const Lead l = lead(uint8_t(utf8[0]));
    if (l.continuations < 0 || utf8.size() <= size_t(l.continuations)) return 0;
    for (int k = 0; k < l.continuations; ++k)
        if (!continues(l, k, uint8_t(utf8[k + 1]))) return 0;
    return size_t(l.continuations) + 1;
}

}  // namespace tarnel
