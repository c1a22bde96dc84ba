// Creates and destroys controls one after another and checks that resident memory does not
// grow: a control holds 30 MB of pictures, so keeping any of them would show at once.
//   stress_controls [COUNT]   (default 200)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "control/control.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

using namespace tarnel;

namespace {

constexpr int kSettleCycles = 10;

long residentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

void cycle(int count) {
    for (int i = 0; i < count; ++i) {
        testing::QuietHost host;
        VirtualClock clock;
        testing::QuietTone tone;
        auto control = std::make_unique<CtarnelCtrl>(host, clock, tone);
        RecordingSurface surface(clock);
        control->kovCommand("buffout[0] diff seq[2]");
        control->dalPlay(0, 1);
        control->OnDraw(&surface, {0, 0, kCanvasWidth, kCanvasHeight});
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 200;
    if (count < 1) {
        std::fprintf(stderr, "stress_controls: COUNT must be a positive number\n");
        return 2;
    }
    cycle(count < kSettleCycles ? count : kSettleCycles);  // let the allocator settle
    const long before = residentKiB();
    cycle(count);
    const long after = residentKiB();
    const long growth = after - before;
    std::printf("controls cycled: %d, resident before %ld KiB, after %ld KiB, growth %ld KiB\n",
                count, before, after, growth);
    // Well below one control's 30 MB of pictures. A few cycles (as under memcheck, which checks
    // leaks itself) say nothing: the shared frames come and go with the controls that use them,
    // and the allocator keeps or returns that memory as it likes.
    if (before < 0 || (count >= kSettleCycles && growth > 4096)) {
        std::fprintf(stderr, "stress_controls: resident memory grew by %ld KiB\n", growth);
        return 1;
    }
    return 0;
}
