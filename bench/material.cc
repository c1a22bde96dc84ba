// Building a complete bank (150 pictures, three sequences, the synthetic field) against a
// plain write of the same 30,412,800 bytes of samples, once into memory the process already
// holds and once into fresh pages, which is what the bank's pictures get.
#include "material/material.h"

#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/support/doubles.h"

namespace {

constexpr size_t kBankBytes = 150 * size_t{tarnel::kCanvasSamples} * 2;  // 30,412,800

void constructBank(benchmark::State& state) {
    tarnel::testing::QuietTone tone;
    for (auto _ : state) {
        auto bank = std::make_unique<tarnel::FrameBank>(tarnel::carriedData(), tone);
        benchmark::DoNotOptimize(bank->sourceFrames(tarnel::kCifSequence)[24].rows[0]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBankBytes));
}
BENCHMARK(constructBank)->Unit(benchmark::kMillisecond);

void plainWriteHeldMemory(benchmark::State& state) {
    std::vector<uint8_t> bytes(kBankBytes);
    for (auto _ : state) {
        std::memset(bytes.data(), 1, kBankBytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBankBytes));
}
BENCHMARK(plainWriteHeldMemory)->Unit(benchmark::kMillisecond);

void plainWriteFreshPages(benchmark::State& state) {
    for (auto _ : state) {
        void* bytes =
            mmap(nullptr, kBankBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memset(bytes, 1, kBankBytes);
        benchmark::DoNotOptimize(bytes);
        benchmark::ClobberMemory();
        munmap(bytes, kBankBytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBankBytes));
}
BENCHMARK(plainWriteFreshPages)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
