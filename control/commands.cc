// The two textual commands. Both only record a request; what is read follows the pattern
// rules of scanPattern, field by field: a field the text does not reach is left alone.
#include "control/control.h"
#include "control/scan.h"
#include "modes/modes.h"

namespace tarnel {

namespace {

// The mode words of kovCommand, in the order they are tried.
struct ModeWord {
    const char* word;
    int16_t mode;
    bool takesStep;  // argument "seq[%d],%d" rather than "seq[%d]"
};

constexpr ModeWord kModeWords[] = {
    {"diff", kModeDiff, false},          {"mv", kModeMv, false},
    {"diffmv", kModeDiffMv, false},      {"copymv", kModeCopyMv, false},
    {"quantdiff", kModeQuantDiff, true}, {"quant", kModeQuant, true},
    {"mvstream", kModeMvStream, false},  {"predstream", kModePredStream, true},
    {"stream", kModeStream, true},
};

}  // namespace

void CtarnelCtrl::kovCommand(std::string_view txt) {
    const ScanFields command = scanPattern(txt, "buffout[%d] %s %s");
    if (command.count >= 1) targetBuffer = low16(command.numbers[0]);
    for (const ModeWord& row : kModeWords) {
        if (!equalsIgnoringCase(command.words[0], row.word)) continue;
        const ScanFields argument =
            scanPattern(command.words[1], row.takesStep ? "seq[%d],%d" : "seq[%d]");
        if (argument.count >= 1) sequence = low16(argument.numbers[0]);
        if (row.takesStep && argument.count >= 2) parameter = low16(argument.numbers[1]);
        if (argument.count == (row.takesStep ? 2 : 1)) requestedMode = row.mode;
        return;
    }
}

void CtarnelCtrl::dalCommand(std::string_view txt) {
    const ScanFields command = scanPattern(txt, "buff[%d] %s %s %s");
    if (equalsIgnoringCase(command.words[1], "test")) {
        targetBuffer = 0;
        setSequenceNumber = 0;
        setSequenceRequest = 1;
    }
    host_.requestRepaint();
}

}  // namespace tarnel
