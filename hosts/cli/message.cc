#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

size_t appendShown(std::string& out, std::string_view text) {
    if (text.empty()) return 0;
    const char c = text[0];
    auto byte = static_cast<unsigned char>(c);
    // A character beyond ASCII is shown as it is when it is well-formed UTF-8 and no C1
    // control (U+0080 ... U+009F, encoded C2 80 ... C2 9F); each other byte as \xHH.
    if (byte >= 0x80) {
        const size_t n = utf8CharacterBytes(text);
        if (n > 0 && !(byte == 0xC2 && uint8_t(text[1]) < 0xA0)) {
            out.append(text.substr(0, n));
            return n;
        }
    }
    switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            if (byte < 0x20 || byte >= 0x7f) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                out += hex;
            } else {
                out += c;
            }
    }
    return 1;
}

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) i += appendShown(out, text.substr(i));
    return out;
}

void printError(std::string_view message) {
    std::fprintf(stderr, "tarnel: %s\n", escapeControls(message).c_str());
}

int fail(std::string_view message) {
    printError(message);
    return 2;
}

void NoticeTone::sound(int32_t frequencyHz, int32_t durationMs) {
    std::fprintf(stderr, "tarnel: (tone %d Hz, %d ms)\n", frequencyHz, durationMs);
}

}  // namespace tarnel::cli
