// What a call failed to select, read by the control's own rules, for the warning the host
// writes on standard error. The call is carried out all the same.
#include "hosts/cli/cli.h"

namespace tarnel::cli {

namespace {

// "no display buffer (5)" and the like, for each value of the call that selects nothing.
struct Misses {
    std::vector<std::string> parts;

    void buffer(int16_t value) {
        if (!isDisplayBuffer(value))
            parts.push_back("no display buffer (" + std::to_string(value) + ")");
    }
    void sequence(int16_t value) {
        if (!sequenceName(value)) parts.push_back("no sequence (" + std::to_string(value) + ")");
    }
    void play(int16_t how) {
        if (!isPlayHow(how)) parts.push_back("no play (how " + std::to_string(how) + ")");
    }
    std::string text() const {
        if (parts.empty()) return {};
        std::string out = "selects " + parts[0];
        for (size_t i = 1; i < parts.size(); i++) out += " and " + parts[i];
        return out;
    }
};

}  // namespace

std::string callWarning(const Call& call, const CtarnelCtrl& control) {
    if (!call.method) return {};
    const std::string_view name = call.method->name;
    const std::vector<Argument>& a = call.args;
    Misses misses;
    if (name == "kovCommand") {
        const KovCommandReading reading = readKovCommand(a[0].text);
        if (!reading.requestsMode) return "requests no mode";
        misses.sequence(control.sequence);
        misses.buffer(control.targetBuffer);
    } else if (name == "kovin") {
        if (!modeWord(a[1].number)) return "requests no mode";
        misses.sequence(a[0].number);
    } else if (name == "dalCommand") {
        if (!dalCommandReplays(a[0].text)) return "requests no replay";
    } else if (name == "dalSetSeq") {
        // Sequence 0 is the way to replay a buffer as it is: it copies nothing on purpose.
        if (a[0].number != 0) misses.sequence(a[0].number);
        misses.buffer(a[1].number);
    } else if (name == "dalPlay") {
        misses.buffer(a[0].number);
        misses.play(a[1].number);
    }
    return misses.text();
}

}  // namespace tarnel::cli
