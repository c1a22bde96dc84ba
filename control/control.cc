// Construction and the numeric automation methods: each records its request.
#include "control/control.h"

namespace tarnel {

// The members are built in declaration order: the bank first, then the presentation bitmap.
CtarnelCtrl::CtarnelCtrl(Host& host, Clock& clock, Tone& tone, const ModuleData& data)
    : bank(data, tone), host_(host), clock_(clock) {}

void CtarnelCtrl::AboutBox() {
    host_.showAboutBox();
}

void CtarnelCtrl::dalPlay(int16_t buff, int16_t how) {
    targetBuffer = buff;
    playHow = how;
    playRequest = true;
    host_.requestRepaint();
}

void CtarnelCtrl::dalSetSeq(int16_t seq, int16_t buff) {
    setSequenceNumber = seq;
    targetBuffer = buff;
    setSequenceRequest = true;
    host_.requestRepaint();
}

// Any `what` is recorded; only 1 ... 9 will run. The step is always reset to 10.
void CtarnelCtrl::kovin(int16_t seq, int16_t what) {
    sequence = seq;
    requestedMode = what;
    parameter = 10;
}

bool CtarnelCtrl::importSequence(int16_t slot, std::span<const uint8_t> frames,
                                 const MotionField& field, std::string& error) {
    return bank.importSequence(slot, frames, field, error);
}

void CtarnelCtrl::restore() {
    bank.restore();
}

}  // namespace tarnel
