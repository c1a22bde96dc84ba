#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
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
                if (byte < 0x20 || byte == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", byte);
                    out += hex;
                } else {
                    out += c;
                }
        }
    }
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
