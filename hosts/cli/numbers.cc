// The numbers the options take, read in one place: plain decimal digits only. strtod would
// also take hex ("0x10" as 16), exponents, "inf", "nan", a '+' and leading blanks.
#include <charconv>
#include <numeric>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

constexpr int kMaxFractionDigits = 18;  // 10^18 still fits int64

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one '.' among them, at least one digit.
bool isPlainDecimal(std::string_view text) {
    bool digit = false, point = false;
    for (char c : text) {
        if (c == '.' && !point)
            point = true;
        else if (isDigit(c))
            digit = true;
        else
            return false;
    }
    return digit;
}

}  // namespace

bool parseWhole(std::string_view text, int64_t low, int64_t high, int64_t& value) {
    int64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < low || v > high) return false;
    value = v;
    return true;
}

std::optional<double> parseDecimal(std::string_view text) {
    if (!isPlainDecimal(text)) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<Fraction> parseDecimalFraction(std::string_view text) {
    if (!isPlainDecimal(text)) return std::nullopt;
    Fraction f{0, 1};
    bool fraction = false;
    int fractionDigits = 0;
    for (char c : text) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction && ++fractionDigits > kMaxFractionDigits) return std::nullopt;
        if (f.num > (INT64_MAX - (c - '0')) / 10) return std::nullopt;
        f.num = f.num * 10 + (c - '0');
        if (fraction) f.den *= 10;
    }
    const int64_t common = std::gcd(f.num, f.den);  // f.den >= 1, so common >= 1
    return Fraction{f.num / common, f.den / common};
}

}  // namespace tarnel::cli
