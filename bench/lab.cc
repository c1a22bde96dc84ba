// The coding lab against the control: a run beside mode 9 on the same sequence and step, a
// sweep of 64 steps in both loops on every core beside the same runs one after another, and
// the block inspector's answer on a kept run.
#include "lab/lab.h"

#include <benchmark/benchmark.h>

#include <thread>

#include "material/material.h"
#include "modes/modes.h"
#include "platform/recording.h"
#include "tests/modes/mode_fixture.h"

namespace tarnel {
namespace {

FrameBank& bank() {
    return testing::sharedBank();
}

constexpr int16_t kStep = 8;

void BM_Mode9(benchmark::State& state) {
    const auto sequence = static_cast<int16_t>(state.range(0));
    VirtualClock clock;
    RecordingSurface surface(clock);
    for (auto _ : state) {
        surface.clear();
        runMode(kModeStream, ModeJob{sequence, kStep, 0}, bank(), surface);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mode9)->DenseRange(1, 3)->ArgName("seq")->Unit(benchmark::kMillisecond);

// Totals only (what a sweep runs), and a whole run with its block maps (what the inspector and
// the heat maps read).
void BM_LabFrames(benchmark::State& state) {
    const lab::Sequence s = *lab::bankSequence(bank(), int(state.range(0)));
    const lab::Settings settings{kStep, static_cast<lab::Loop>(state.range(1)),
                                 static_cast<lab::Estimate>(state.range(2))};
    for (auto _ : state) benchmark::DoNotOptimize(lab::runTotals(s, settings).totals.totalBits);
}
BENCHMARK(BM_LabFrames)
    ->ArgsProduct({{1, 2, 3}, {0, 1}, {0, 1}})
    ->ArgNames({"seq", "closed", "runlevel"})
    ->Unit(benchmark::kMillisecond);

void BM_LabRunWithMaps(benchmark::State& state) {
    const lab::Sequence s = *lab::bankSequence(bank(), int(state.range(0)));
    for (auto _ : state) {
        const lab::Run run(s, {kStep, lab::Loop::open, lab::Estimate::demo});
        benchmark::DoNotOptimize(run.result().totals.totalBits);
    }
}
BENCHMARK(BM_LabRunWithMaps)->DenseRange(2, 3)->ArgName("seq")->Unit(benchmark::kMillisecond);

// Steps 1..64, open and closed loop, demo estimate, on `threads` threads (0: every core).
void BM_LabSweep64(benchmark::State& state) {
    const lab::Sequence s = *lab::bankSequence(bank(), kCifSequence);
    lab::SweepRequest request;
    for (int16_t step = 1; step <= 64; ++step) request.steps.push_back(step);
    request.loops = {lab::Loop::open, lab::Loop::closed};
    request.threads = unsigned(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(lab::sweep(s, request).size());
    state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_LabSweep64)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LabBlock(benchmark::State& state) {
    const lab::Sequence s = *lab::bankSequence(bank(), kCifSequence);
    const lab::Run run(s, {kStep, lab::Loop::closed, lab::Estimate::runLevel});
    int k = 0;
    for (auto _ : state) {
        const int col = k % 44, row = (k / 44) % 36;
        benchmark::DoNotOptimize(lab::inspectBlock(run, 5, col, row));
        ++k;
    }
}
BENCHMARK(BM_LabBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnel

BENCHMARK_MAIN();
