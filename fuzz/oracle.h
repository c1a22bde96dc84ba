// An independent model of the two command grammars, from the C library's sscanf, for texts
// where sscanf's behaviour is defined and equal to the control's: no digit run long enough to
// overflow 32 bits and no word longer than the 511 characters a field holds.
#pragma once

#include <strings.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

namespace tarnel::fuzz {

inline bool oracleApplies(const std::string& text) {
    size_t digits = 0, word = 0;
    for (unsigned char c : text) {
        digits = std::isdigit(c) ? digits + 1 : 0;
        word = std::isspace(c) ? 0 : word + 1;
        if (digits > 9 || word > 511) return false;
    }
    return true;
}

inline int16_t low16(int v) {
    return int16_t(uint16_t(uint32_t(v)));
}

struct KovModel {
    int16_t targetBuffer, sequence, parameter, requestedMode;
};

inline KovModel kovModel(const std::string& text, KovModel m) {
    static const struct {
        const char* word;
        int16_t mode;
        bool step;
    } rows[] = {{"diff", 1, false},     {"mv", 2, false},        {"diffmv", 3, false},
                {"copymv", 4, false},   {"quantdiff", 5, true},  {"quant", 6, true},
                {"mvstream", 7, false}, {"predstream", 8, true}, {"stream", 9, true}};
    int buffer = 0;
    char word[512] = "", argument[512] = "";
    const int read = std::sscanf(text.c_str(), "buffout[%d] %511s %511s", &buffer, word, argument);
    if (read >= 1) m.targetBuffer = low16(buffer);
    for (const auto& row : rows) {
        if (strcasecmp(word, row.word) != 0) continue;
        int seq = 0, step = 0;
        const int got = std::sscanf(argument, row.step ? "seq[%d],%d" : "seq[%d]", &seq, &step);
        if (got >= 1) m.sequence = low16(seq);
        if (row.step && got >= 2) m.parameter = low16(step);
        if (got == (row.step ? 2 : 1)) m.requestedMode = row.mode;
        break;
    }
    return m;
}

// True when the text asks for the "test" set-sequence.
inline bool dalModelIsTest(const std::string& text) {
    int buffer = 0;
    char w1[512] = "", w2[512] = "", w3[512] = "";
    std::sscanf(text.c_str(), "buff[%d] %511s %511s %511s", &buffer, w1, w2, w3);
    return strcasecmp(w2, "test") == 0;
}

}  // namespace tarnel::fuzz
