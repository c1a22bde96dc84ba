// Random automation calls with a paint after each: every mode, sequence, buffer and step over
// the whole 16-bit range, texts with the grammar's words and random bytes. Checks after every
// paint that the one-shot flags are clear, that a mode that ran is no longer pending and that
// positions and labels stay in range.
//   stress_calls [COUNT [SEED]]   (default 10000 calls, seed 1)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "control/control.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

using namespace tarnel;

namespace {

const char* const kWords[] = {"diff",  "mv",       "diffmv",     "copymv", "quantdiff",
                              "quant", "mvstream", "predstream", "stream", "Stream"};

bool check(bool ok, const char* what, int call) {
    if (!ok) std::fprintf(stderr, "stress_calls: call %d: %s\n", call, what);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc > 1 ? std::atol(argv[1]) : 10000;
    const unsigned seed = argc > 2 ? unsigned(std::atol(argv[2])) : 1u;
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto value = [&]() -> int16_t {
        // Mostly values that select something, sometimes anything 16 bits hold.
        return pick(4) ? int16_t(pick(14) - 2) : int16_t(uint16_t(rng()));
    };
    auto step = [&]() -> int16_t { return pick(3) ? int16_t(pick(40)) : int16_t(uint16_t(rng())); };

    testing::QuietHost host;
    VirtualClock clock;
    testing::QuietTone tone;
    CtarnelCtrl control(host, clock, tone);
    RecordingSurface surface(clock);
    long modes = 0;
    for (long call = 0; call < count; ++call) {
        switch (pick(7)) {
            case 0:
                control.dalPlay(value(), pick(2) ? value() : int16_t(pick(2) ? 100 : -100));
                break;
            case 1:
                control.dalSetSeq(value(), value());
                break;
            case 2:
                control.kovin(value(), value());
                break;
            case 3:
                control.dalCommand(pick(2) ? "buff[0] go test now" : "buff[1] x y z");
                break;
            case 4: {
                std::string text = "buffout[" + std::to_string(value()) + "] " + kWords[pick(10)] +
                                   " seq[" + std::to_string(value()) + "]," +
                                   std::to_string(step());
                control.kovCommand(text);
                break;
            }
            case 5: {
                std::string noise(size_t(pick(64)), '\0');
                for (char& c : noise) c = char(rng());
                control.kovCommand(noise);
                break;
            }
            case 6:
                break;  // a paint with nothing new requested
        }
        const int16_t mode = control.requestedMode;
        modes += mode >= 1 && mode <= 9;
        surface.clear();
        control.OnDraw(&surface, {0, 0, kCanvasWidth, kCanvasHeight});
        bool ok =
            check(!control.setSequenceRequest && !control.playRequest && !control.splashRequest,
                  "one-shot flags left set", int(call));
        ok &= check(
            mode >= 1 && mode <= 9 ? control.requestedMode == 0 : control.requestedMode == mode,
            "mode request not carried out as expected", int(call));
        for (int b = 0; b < kDisplayBufferCount; ++b) {
            const int32_t position = control.bank.displayState(b).position;
            ok &= check(position >= 0 && position < 25, "play position out of range", int(call));
        }
        for (auto& label : control.bank.frameLabels)
            ok &= check(std::memchr(label, 0, kLabelBytes) != nullptr, "label not terminated",
                        int(call));
        if (!ok) return 1;
    }
    std::printf("calls tried: %ld, modes run: %ld, paints: %ld\n", count, modes, count);
    return 0;
}
