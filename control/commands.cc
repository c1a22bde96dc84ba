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

const char* modeWord(int16_t mode) {
    for (const ModeWord& row : kModeWords)
        if (row.mode == mode) return row.word;
    return nullptr;
}

bool modeTakesStep(int16_t mode) {
    for (const ModeWord& row : kModeWords)
        if (row.mode == mode) return row.takesStep;
    return false;
}

KovCommandReading readKovCommand(std::string_view txt) {
    // The third word is never used by the control; it is read only to report what was left.
    const ScanFields command = scanPattern(txt, "buffout[%d] %s %s %s");
    KovCommandReading reading;
    if (command.count >= 1) reading.buffer = low16(command.numbers[0]);
    reading.word = command.words[0];
    reading.argument = command.words[1];
    reading.ignored = command.words[2];
    for (const ModeWord& row : kModeWords) {
        if (!equalsIgnoringCase(command.words[0], row.word)) continue;
        reading.mode = row.mode;
        reading.takesStep = row.takesStep;
        const ScanFields argument =
            scanPattern(command.words[1], row.takesStep ? "seq[%d],%d" : "seq[%d]");
        if (argument.count >= 1) reading.sequence = low16(argument.numbers[0]);
        if (row.takesStep && argument.count >= 2) reading.step = low16(argument.numbers[1]);
        reading.requestsMode = argument.count == (row.takesStep ? 2 : 1);
        break;
    }
    return reading;
}

void CtarnelCtrl::kovCommand(std::string_view txt) {
    const KovCommandReading reading = readKovCommand(txt);
    if (reading.buffer) targetBuffer = *reading.buffer;
    if (reading.sequence) sequence = *reading.sequence;
    if (reading.step) parameter = *reading.step;
    if (reading.requestsMode) requestedMode = reading.mode;
}

bool dalCommandReplays(std::string_view txt) {
    const ScanFields command = scanPattern(txt, "buff[%d] %s %s %s");
    return equalsIgnoringCase(command.words[1], "test");
}

void CtarnelCtrl::dalCommand(std::string_view txt) {
    if (dalCommandReplays(txt)) {
        targetBuffer = 0;
        setSequenceNumber = 0;
        setSequenceRequest = true;
    }
    host_.requestRepaint();
}

}  // namespace tarnel
