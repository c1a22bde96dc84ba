/*
 * Turns the text of calls and script files into calls the host can run. readScript picks the lines
 * that hold a call and keeps their line numbers; parseCall looks up one call's name and converts
 * its arguments to what the method expects. A call's `where` and `text` must be set before
 * parseCall, since both go into its messages. Neither function prints: a failure comes back as
 * false with the message in `error`.
 */
#include <charconv>
#include <fstream>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

enum class IntResult { ok, notInteger, outOfRange };

// Decimal with an optional sign, the whole word, within -32768 ... 32767.
IntResult parseInt16(std::string_view word, int16_t& value) {
    bool negative = false;
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return IntResult::notInteger;
    for (char c : word)
        if (c < '0' || c > '9') return IntResult::notInteger;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), magnitude);
    // from_chars leaves `magnitude` at 0 when the digits overflow 64 bits, so only `ec` catches
    // those. The negative side reaches one further: "-32768" passes, "32768" does not.
    if (ec == std::errc::result_out_of_range || magnitude > (negative ? 32768u : 32767u))
        return IntResult::outOfRange;
    // Both arms become uint64_t, so a negative passes through its 64-bit wrap and the cast keeps
    // the low 16 bits: magnitude 5 ends as 0xFFFB, which is -5.
    value = static_cast<int16_t>(negative ? -static_cast<int64_t>(magnitude) : magnitude);
    return IntResult::ok;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The views point into `text`, whose characters must outlive them. A run of blanks counts as one
// separator.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) i++;
        size_t start = i;
        while (i < text.size() && !isBlank(text[i])) i++;
        if (i > start) out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::string argumentList(const MethodInfo& m) {
    std::string names;
    for (const ArgInfo& a : m.args) names += (names.empty() ? "" : ", ") + std::string(a.name);
    return names;
}

}  // namespace

bool parseCall(Call& call, std::string& error) {
    std::string prefix = call.where + " '" + call.text + "': ";
    std::string_view text = call.text;
    size_t nameEnd = 0;
    while (nameEnd < text.size() && !isBlank(text[nameEnd])) nameEnd++;
    std::string_view name = text.substr(0, nameEnd);
    std::string_view rest = text.substr(nameEnd);
    // The name starts at the very first character, so a text with a leading blank also ends here.
    if (name.empty()) {
        error = prefix + "no method name";
        return false;
    }

    call.args.clear();
    if (name == "paint") {
        // A null method stands for paint, so this is settled before findMethod, whose null means
        // unknown.
        call.method = nullptr;
        if (words(rest).empty()) return true;
        error = prefix + "paint takes no arguments";
        return false;
    }
    call.method = findMethod(name);
    if (!call.method) {
        error = prefix + "unknown method '" + std::string(name) + "'";
        return false;
    }
    const MethodInfo& m = *call.method;
    size_t expected = m.args.size();

    // A text method's one argument is everything after the first space, as written.
    if (expected == 1 && m.args[0].type == ArgType::text) {
        // A bare name is refused, but a name with one blank after it passes and gives the empty
        // text.
        if (rest.empty()) {
            error =
                prefix + std::string(m.name) + " takes 1 argument (" + argumentList(m) + "), got 0";
            return false;
        }
        call.args.push_back({0, textFromUtf8(rest.substr(1))});
        return true;
    }

    std::vector<std::string_view> given = words(rest);
    if (given.size() != expected) {
        error = prefix + std::string(m.name) + " takes " + std::to_string(expected) +
                (expected == 1 ? " argument" : " arguments") +
                (expected ? " (" + argumentList(m) + ")" : "") + ", got " +
                std::to_string(given.size());
        return false;
    }
    for (size_t i = 0; i < given.size(); i++) {
        Argument a;
        switch (parseInt16(given[i], a.number)) {
            case IntResult::ok:
                break;
            case IntResult::notInteger:
                error = prefix + "argument " + std::to_string(i + 1) + " is not an integer";
                return false;
            case IntResult::outOfRange:
                error = prefix + "argument " + std::to_string(i + 1) +
                        " is out of range (-32768 ... 32767)";
                return false;
        }
        call.args.push_back(std::move(a));
    }
    return true;
}

bool readScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    // Editors on some systems begin a UTF-8 file with a byte order mark and end its lines in
    // CR LF: neither is part of a call.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::string line;
    for (int number = 1; std::getline(in, line); number++) {
        if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        // Dropped before the blank test, or an empty CR LF line would count as a call.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        // Only a '#' that opens the line makes a comment. Skipped lines still advance `number`, so
        // messages match the file.
        if (first == std::string::npos || line[first] == '#') continue;
        lines.push_back({number, line.substr(first)});
    }
    // End of file also ends the loop, so the stream's failed state alone proves nothing. Lines
    // gathered before an error stay in `lines`.
    if (in.bad()) {
        error = "cannot read script '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace tarnel::cli
