// Titles of the pictures the host writes: what a buffer holds, in the words of the commands.
#include <filesystem>

#include "hosts/cli/cli.h"

namespace tarnel::cli {

SequenceNames::SequenceNames(const std::vector<ImportRequest>& imports) : imports_(imports) {}

// The first import into the slot wins over the built-in name and gives its file name without
// directories. A number with neither still gets a text, such as "sequence 9".
std::string SequenceNames::of(int sequence) const {
    for (const ImportRequest& clip : imports_) {
        if (clip.slot == sequence) return std::filesystem::path(clip.file).filename().string();
    }
    const char* name = sequenceName(sequence);
    return name ? name : "sequence " + std::to_string(sequence);
}

// File names can hold control characters, which of() passes on as they are.
std::string SequenceNames::shown(int sequence) const {
    return escapeControls(of(sequence));
}

// Mode 0 gives the bare name, or "empty" for sequence 0. Any other mode must have a word, since
// modeWord's result goes straight into a string.
std::string describe(const Content& content, const SequenceNames& names) {
    if (content.mode == 0) return content.sequence == 0 ? "empty" : names.of(content.sequence);
    std::string text = std::string(modeWord(content.mode)) + ", " + names.of(content.sequence);
    if (modeTakesStep(content.mode)) text += ", step " + std::to_string(content.step);
    return text;
}

std::string bufferName(int16_t buffer) {
    return isDisplayBuffer(buffer) ? "display buffer " + std::to_string(buffer)
                                   : "no display buffer (" + std::to_string(buffer) + ")";
}

}  // namespace tarnel::cli
