// Random automation calls decoded from the input, each followed by a paint when it asked for
// one, and a final paint. After every paint the one-shot flags are clear, a mode that ran is
// no longer pending, positions stay in 0..24, labels stay terminated and no picture moved.
#include <cstring>
#include <string>

#include "fuzz/fuzz_control.h"

using namespace tarnel;
using namespace tarnel::fuzz;

namespace {

// Consumes the fuzz input from the front. Once it is used up, byte() gives 0, so every input
// decodes to something and no read passes the end.
struct Reader {
    const uint8_t* data;
    size_t size;
    uint8_t byte() { return size ? (--size, *data++) : 0; }
    int16_t number() {
        // Mostly small values that select something, sometimes any 16-bit value.
        const uint8_t kind = byte();
        // The remainder 0 to 13 less 2 gives -2 to 11, which takes in values just below zero: a
        // byte of 14 becomes -2, a byte of 13 becomes 11.
        if (kind < 200) return int16_t(int(byte() % 14) - 2);
        return int16_t(uint16_t(byte() | (byte() << 8)));
    }
    std::string text() {
        // At most 47 characters, fewer when the input runs out. Zero bytes are kept, so the text
        // may hold a terminator in the middle.
        const size_t n = byte() % 48;
        std::string s;
        for (size_t i = 0; i < n && size; ++i) s += char(byte());
        return s;
    }
};

// Case 5 picks a word with % 10, so the list and that number must change together. "zoom" has no
// row in the kovModel table of oracle.h.
const char* const kWords[] = {"diff",  "mv",       "diffmv",     "copymv", "quantdiff",
                              "quant", "mvstream", "predstream", "stream", "zoom"};

// Compares each picture's row table with the pointer recorded on the first run. The order of
// groups must match the one used for recording, or unrelated pictures would be compared.
void checkBank(FrameBank& bank, int16_t** rows[6][kFrameCount]) {
    Picture* groups[6] = {bank.sourceFrames(kQcifSequence),      bank.sourceFrames(kCifSequence),
                          bank.sourceFrames(kSyntheticSequence), bank.workPictures(),
                          bank.displayBuffer(0)->frames,         bank.displayBuffer(1)->frames};
    for (int g = 0; g < 6; ++g)
        for (int i = 0; i < kFrameCount; ++i) {
            FUZZ_CHECK(groups[g][i].width == kCanvasWidth && groups[g][i].height == kCanvasHeight);
            FUZZ_CHECK(groups[g][i].rows == rows[g][i]);
        }
    for (int b = 0; b < kDisplayBufferCount; ++b)
        FUZZ_CHECK(bank.displayState(b).position >= 0 && bank.displayState(b).position < 25);
    // The search stops at kLabelBytes, so a label without a terminator fails the check instead of
    // being read past its end.
    for (auto& label : bank.frameLabels) FUZZ_CHECK(std::memchr(label, 0, kLabelBytes) != nullptr);
}

void paint(Harness& h, int16_t** rows[6][kFrameCount]) {
    CtarnelCtrl& c = h.control;
    // Read before OnDraw, which resets the mode when it runs one.
    const int16_t mode = c.requestedMode;
    // Clearing first makes images.size() below count this paint's copies alone.
    h.surface.clear();
    c.OnDraw(&h.surface, {0, 0, kCanvasWidth, kCanvasHeight});
    FUZZ_CHECK(!c.setSequenceRequest && !c.playRequest && !c.splashRequest);
    // A mode from 1 to 9 is used up by the paint: 4 must become 0. Any other value, such as 12 or
    // -1, must be left as it was.
    FUZZ_CHECK(mode >= 1 && mode <= 9 ? c.requestedMode == 0 : c.requestedMode == mode);
    // The report names exactly the images the paint copied, from a buffer that exists.
    const PaintReport& report = c.lastPaint();
    FUZZ_CHECK(report.painted && report.mode == (mode >= 1 && mode <= 9 ? mode : 0));
    FUZZ_CHECK(report.frames.count == static_cast<int32_t>(h.surface.images.size()));
    FUZZ_CHECK(report.frames.count == 0 ||
               (isDisplayBuffer(report.presentedBuffer) && report.frames.first >= 0 &&
                report.frames.first + report.frames.count <= kFrameCount));
    FUZZ_CHECK(c.labelledBuffer == kNoBuffer || isDisplayBuffer(c.labelledBuffer));
    checkBank(c.bank, rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    CtarnelCtrl& c = h.control;
    // Static like the harness itself: the control lives on across inputs, so the pointers recorded
    // on the first one must hold for all later ones.
    static int16_t** rows[6][kFrameCount];
    static bool recorded = false;
    if (!recorded) {
        Picture* groups[6] = {
            c.bank.sourceFrames(kQcifSequence),      c.bank.sourceFrames(kCifSequence),
            c.bank.sourceFrames(kSyntheticSequence), c.bank.workPictures(),
            c.bank.displayBuffer(0)->frames,         c.bank.displayBuffer(1)->frames};
        for (int g = 0; g < 6; ++g)
            for (int i = 0; i < kFrameCount; ++i) rows[g][i] = groups[g][i].rows;
        recorded = true;
    }

    Reader in{data, size};
    for (int call = 0; call < 12 && in.size; ++call) {
        // Taken before the call, so a different count after the switch means that the call asked
        // for a repaint.
        const int repaints = h.host.repaints;
        switch (in.byte() % 7) {
            case 0:
                c.dalPlay(in.number(), in.number());
                break;
            case 1:
                c.dalSetSeq(in.number(), in.number());
                break;
            case 2:
                c.kovin(in.number(), in.number());
                break;
            case 3:
                c.dalCommand(in.text());
                break;
            case 4:
                c.kovCommand(in.text());
                break;
            case 5: {
                // The declarators run from left to right, so buffer, seq and step always take
                // their bytes in that order.
                const int16_t buffer = in.number(), seq = in.number(), step = in.number();
                // Builds a well-formed command that random text would seldom hit: buffer 1, word
                // 1, seq 3 and step 2 give "buffout[1] mv seq[3],2". The step is appended even for
                // words that take none.
                c.kovCommand("buffout[" + std::to_string(buffer) + "] " + kWords[in.byte() % 10] +
                             " seq[" + std::to_string(seq) + "]," + std::to_string(step));
                break;
            }
            case 6:
                paint(h, rows);
                break;
        }
        if (h.host.repaints != repaints) paint(h, rows);
    }
    // Runs even for empty input, so the state left by the last call is always checked.
    paint(h, rows);
    return 0;
}
