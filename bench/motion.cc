// The motion searches on one CIF import's worth of frames (the carried "claire": 24 frame
// pairs of 1,584 blocks with up to 1,024 candidates each) and on the QCIF window ("basket").
// Counters: SAD evaluations per block, and the total SAD of the field against full search's
// (sadLoss, in per cent), so the fast searches' speed-up and loss can be read side by side.
#include <benchmark/benchmark.h>

#include <memory>

#include "material/material.h"

namespace {

using tarnel::MotionSearch;
using tarnel::SearchMethod;

struct Sequence {
    const char* type;
    const char* name;
    int width, height, blockSize, range;
};
constexpr Sequence kCif{"CIF", "claire", 352, 288, 8, 16};
constexpr Sequence kQcif{"QCIF", "basket", 176, 144, 4, 8};

void search(benchmark::State& state, const Sequence& s, SearchMethod method) {
    tarnel::DataBlock block{};
    tarnel::carriedData().lookup(s.type, s.name, &block);
    auto field = std::make_unique<tarnel::MotionField>();
    const MotionSearch how{s.blockSize, s.range, method};
    tarnel::SearchWork work;
    for (auto _ : state) {
        work = tarnel::estimateSequenceMotion(block.bytes, s.width, s.height, how, *field);
        benchmark::DoNotOptimize(field->vectors[24][0][0]);
    }
    const uint64_t blocks = uint64_t{tarnel::kBlocksPerFrame} * (tarnel::kFrameCount - 1);
    state.counters["evaluationsPerBlock"] = static_cast<double>(work.evaluations) / blocks;
    state.counters["candidatesPerBlock"] = static_cast<double>(work.candidates) / blocks;
    auto full = std::make_unique<tarnel::MotionField>();
    tarnel::estimateSequenceMotion(block.bytes, s.width, s.height, {s.blockSize, s.range}, *full);
    const auto exact = tarnel::measureField(block.bytes, s.width, s.height, s.blockSize, *full);
    const auto found = tarnel::measureField(block.bytes, s.width, s.height, s.blockSize, *field);
    state.counters["sadLossPercent"] =
        100.0 * (static_cast<double>(found.withVectors) / exact.withVectors - 1.0);
    state.counters["gainPercent"] =
        100.0 * (1.0 - static_cast<double>(found.withVectors) / found.withZero);
}

BENCHMARK_CAPTURE(search, cifFull, kCif, SearchMethod::full)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, cifThreeStep, kCif, SearchMethod::threeStep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, cifDiamond, kCif, SearchMethod::diamond)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, qcifFull, kQcif, SearchMethod::full)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, qcifThreeStep, kQcif, SearchMethod::threeStep)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(search, qcifDiamond, kQcif, SearchMethod::diamond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
