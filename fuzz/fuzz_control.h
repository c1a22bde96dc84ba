// The control the fuzz targets drive: built once per process (a bank costs 30 MB), with
// platform doubles that record nothing but what the checks need.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "control/control.h"
#include "platform/recording.h"

namespace tarnel::fuzz {

struct CountingHost final : Host {
    void requestRepaint() override { ++repaints; }
    void showAboutBox() override {}
    int repaints = 0;
};

struct SilentTone final : Tone {
    void sound(int32_t, int32_t) override {}
};

struct Harness {
    CountingHost host;
    VirtualClock clock;
    SilentTone tone;
    RecordingSurface surface{clock};
    CtarnelCtrl control{host, clock, tone};
};

inline Harness& harness() {
    static Harness* h = new Harness;
    return *h;
}

// A failed invariant is a crash for the fuzzer, with the reason on standard error.
#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "invariant failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

}  // namespace tarnel::fuzz
