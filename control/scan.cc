/*
 * Matches a text against a small scanf-like pattern and compares words without regard to case.
 * scanPattern walks the pattern character by character and hands each step to a Reader, whose
 * position in the text only moves forward. The first step that fails ends the walk, and the fields
 * filled so far are returned with their count.
 */
#include "control/scan.h"

#include <algorithm>
#include <limits>

namespace tarnel {

namespace {

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class Reader {
public:
    // Without a NUL, find gives npos and substr keeps the whole view. The characters are not
    // copied, so the text must outlive the Reader.
    explicit Reader(std::string_view text) : text_(text.substr(0, text.find('\0'))) {}

    void skipWhite() {
        while (pos_ < text_.size() && isWhite(text_[pos_])) ++pos_;
    }

    bool literal(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    bool number(int32_t* value) {
        skipWhite();
        bool negative = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
            negative = text_[pos_++] == '-';
        // A sign with no digit after it has already been consumed here; scanPattern stops at this
        // failure, so nothing reads on from there.
        if (pos_ >= text_.size() || !isDigit(text_[pos_])) return false;
        // Accumulate the magnitude up to one past INT32_MAX, enough for INT32_MIN.
        constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
        int64_t magnitude = 0;
        for (; pos_ < text_.size() && isDigit(text_[pos_]); ++pos_) {
            magnitude = magnitude * 10 + (text_[pos_] - '0');
            // Clamping after each digit keeps the next multiplication well inside 64 bits, however
            // long the run: 99999999999 stays at 2147483648, which is stored as 2147483647, or as
            // -2147483648 after a minus sign.
            if (magnitude > limit) magnitude = limit;
        }
        const int64_t signedValue = negative ? -magnitude : magnitude;
        *value = int32_t(signedValue > limit - 1 ? limit - 1 : signedValue);
        return true;
    }

    bool word(std::string* out) {
        skipWhite();
        const size_t start = pos_;
        while (pos_ < text_.size() && !isWhite(text_[pos_])) ++pos_;
        if (pos_ == start) return false;
        out->assign(text_.substr(start, std::min(pos_ - start, kWordChars)));
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

ScanFields scanPattern(std::string_view text, std::string_view pattern) {
    ScanFields fields;
    Reader reader(text);
    int numbers = 0;
    int words = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        const char c = pattern[p];
        if (isWhite(c)) {
            reader.skipWhite();
        } else if (c == '%' && p + 1 < pattern.size() && pattern[p + 1] == 'd') {
            ++p;
            // The bound is tested first, so a third %d ends matching instead of writing past
            // numbers[1].
            if (numbers == 2 || !reader.number(&fields.numbers[numbers])) break;
            ++numbers;
            ++fields.count;
        } else if (c == '%' && p + 1 < pattern.size() && pattern[p + 1] == 's') {
            ++p;
            if (words == 3 || !reader.word(&fields.words[words])) break;
            ++words;
            ++fields.count;
        } else if (!reader.literal(c)) {
            break;
        }
    }
    return fields;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace tarnel
