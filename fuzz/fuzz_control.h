// The control the fuzz targets drive: built once per process (a bank costs 30 MB), with the
// tests' platform doubles (the checks read the host's repaint count).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "control/control.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel::fuzz {

struct Harness {
    testing::RecordingHost host;
    VirtualClock clock;
    testing::QuietTone tone;
    RecordingSurface surface{clock};
    CtarnelCtrl control{host, clock, tone};
};

inline Harness& harness() {
    static Harness h;
    return h;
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
