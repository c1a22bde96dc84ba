/*
 * Writes a recorded paint as text, one line per drawing command under a "# paint" heading. Each
 * line starts with the command's time as recorded, then the operation and the operands it uses,
 * formatted by the small helpers. Text is appended, so one string can collect several paints in
 * the order of the calls.
 */
#include <cstdio>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// Quoted, with quotes, backslashes and bytes outside printable ASCII escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        // Where char is signed, byte 0xE9 would be negative and print as FFFFFFE9; the cast keeps
        // it at two digits, \xE9.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            // An escape takes four characters and the terminating zero. A line break becomes \x0A,
            // so a command never spreads over two lines.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string rgb(Rgb c) {
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) +
           ")";
}

std::string rect(const Rect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
           " " + std::to_string(r.bottom);
}

}  // namespace

void appendTrace(std::string& trace, int paint, const RecordingSurface& recording) {
    trace += "# paint " + std::to_string(paint) + "\n";
    for (const DrawCommand& c : recording.commands) {
        std::string line = std::to_string(c.time) + " ms ";
        // There is no default: an operation without a case would leave a line with only its time.
        switch (c.op) {
            case DrawOp::setTextColor:
                line += "setTextColor " + rgb(c.colour);
                break;
            case DrawOp::setTextBackground:
                line += "setTextBackground " + rgb(c.colour);
                break;
            case DrawOp::drawText:
                line += "drawText " + std::to_string(c.x) + " " + std::to_string(c.y) + " " +
                        quoted(c.text);
                break;
            case DrawOp::drawTextInRect:
                line += "drawTextInRect " + rect(c.rect) + " " + quoted(c.text);
                break;
            case DrawOp::fillRect:
                line += "fillRect " + rect(c.rect) + " " + rgb(c.colour);
                break;
            case DrawOp::copyImage:
                // Only the image's index is written, not its pixels.
                line += "copyImage " + std::to_string(c.image);
                break;
        }
        trace += line + "\n";
    }
}

}  // namespace tarnel::cli
