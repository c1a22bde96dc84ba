// dalCommand on arbitrary text: only the "test" word may start a set-sequence of nothing into
// buffer 0, and every call asks for a repaint.
#include "fuzz/fuzz_control.h"
#include "fuzz/oracle.h"

using namespace tarnel;
using namespace tarnel::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    CtarnelCtrl& c = h.control;
    c.targetBuffer = 7;
    c.setSequenceNumber = 3;
    c.setSequenceRequest = false;
    const int16_t mode = c.requestedMode, seq = c.sequence, param = c.parameter;
    const int repaints = h.host.repaints;

    const std::string text(reinterpret_cast<const char*>(data), size);
    c.dalCommand(text);

    FUZZ_CHECK(h.host.repaints == repaints + 1);
    FUZZ_CHECK(c.requestedMode == mode && c.sequence == seq && c.parameter == param);
    const bool test = c.setSequenceRequest;
    FUZZ_CHECK(test ? (c.targetBuffer == 0 && c.setSequenceNumber == 0)
                    : (c.targetBuffer == 7 && c.setSequenceNumber == 3 && !c.setSequenceRequest));
    const std::string cText = text.substr(0, text.find('\0'));
    if (oracleApplies(cText)) FUZZ_CHECK(test == dalModelIsTest(cText));
    return 0;
}
