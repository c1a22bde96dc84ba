// kovCommand on arbitrary text. The first 8 bytes set the fields beforehand, so that "left
// unchanged" is visible; the rest is the command text.
#include <cstring>

#include "fuzz/fuzz_control.h"
#include "fuzz/oracle.h"

using namespace tarnel;
using namespace tarnel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    Harness& h = harness();
    CtarnelCtrl& c = h.control;
    int16_t before[4];
    std::memcpy(before, data, sizeof before);
    c.targetBuffer = before[0];
    c.sequence = before[1];
    c.parameter = before[2];
    c.requestedMode = before[3];
    const int16_t playHow = c.playHow, setSeq = c.setSequenceNumber;
    const int repaints = h.host.repaints;

    const std::string text(reinterpret_cast<const char*>(data + 8), size - 8);
    c.kovCommand(text);

    // Only the mode table's numbers, or the previous value, can come out of the text.
    FUZZ_CHECK(c.requestedMode == before[3] || (c.requestedMode >= 1 && c.requestedMode <= 9));
    FUZZ_CHECK(c.playHow == playHow && c.setSequenceNumber == setSeq);
    FUZZ_CHECK(h.host.repaints == repaints);
    const std::string cText = text.substr(0, text.find('\0'));
    if (oracleApplies(cText)) {
        const KovModel m = kovModel(cText, {before[0], before[1], before[2], before[3]});
        FUZZ_CHECK(c.targetBuffer == m.targetBuffer);
        FUZZ_CHECK(c.sequence == m.sequence);
        FUZZ_CHECK(c.parameter == m.parameter);
        FUZZ_CHECK(c.requestedMode == m.requestedMode);
    }
    return 0;
}
