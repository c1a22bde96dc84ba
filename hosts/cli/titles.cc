// Titles of the pictures the host writes: what a buffer holds, in the words of the commands.
#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

std::string nameOf(int16_t sequence) {
    const char* name = sequenceName(sequence);
    return name ? name : "sequence " + std::to_string(sequence);
}

}  // namespace

std::string describe(const Content& content) {
    if (content.mode == 0) return content.sequence == 0 ? "empty" : nameOf(content.sequence);
    std::string text = std::string(modeWord(content.mode)) + ", " + nameOf(content.sequence);
    if (modeTakesStep(content.mode)) text += ", step " + std::to_string(content.step);
    return text;
}

std::string bufferName(int16_t buffer) {
    return isDisplayBuffer(buffer) ? "display buffer " + std::to_string(buffer)
                                   : "no display buffer (" + std::to_string(buffer) + ")";
}

}  // namespace tarnel::cli
