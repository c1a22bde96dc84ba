// The nine modes over the 25 frames of each sequence, a sequence's first use, and the two
// yardsticks the modes are measured against: the forward and inverse transforms of 24 frames
// (the irreducible work of the stream estimate) and copying 25 pictures twice (the irreducible
// work of the views). The Huffman estimate is timed on pictures of very different statistics.
#include "modes/modes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "material/material.h"
#include "modes/error_coder.h"
#include "modes/frame_loop.h"
#include "modes/stream_run.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"
#include "transform/transform.h"

namespace tarnel {
namespace {

FrameBank& bank() {
    static testing::QuietTone tone;
    static auto shared = std::make_unique<FrameBank>(carriedData(), tone);
    return *shared;
}

void BM_Mode(benchmark::State& state) {
    const auto mode = static_cast<int16_t>(state.range(0));
    const auto sequence = static_cast<int16_t>(state.range(1));
    FrameBank& b = bank();
    VirtualClock clock;
    RecordingSurface surface(clock);
    for (auto _ : state) {
        surface.clear();
        runMode(mode, ModeJob{sequence, 8, 0}, b, surface);  // the step the hosts use
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mode)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 9, 1), {1, 2, 3}})
    ->ArgNames({"mode", "seq"})
    ->Unit(benchmark::kMillisecond);

// The carried data under another address: a bank on it converts a copy of its own rather than
// sharing the module's store, which converts each sequence once per process.
class CarriedCopy final : public ModuleData {
public:
    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        return carriedData().lookup(type, name, block);
    }
};

// What a process pays the first time a control shows a sequence: the bank built, the
// sequence's 25 frames converted (or drawn) into canvas pictures, and a display buffer's frames
// created.
void BM_FirstUseOfSequence(benchmark::State& state) {
    const auto sequence = static_cast<int>(state.range(0));
    testing::QuietTone tone;
    const CarriedCopy data;
    for (auto _ : state) {
        FrameBank b(data, tone);
        benchmark::DoNotOptimize(b.sourceFrames(sequence)[kFrameCount - 1].data());
        benchmark::DoNotOptimize(b.displayBuffer(0)->frames[kFrameCount - 1].data());
    }
}
BENCHMARK(BM_FirstUseOfSequence)->DenseRange(1, 3)->ArgName("seq")->Unit(benchmark::kMillisecond);

// Forward and inverse transform of frames 1..24 of "claire", and nothing else.
void BM_Transforms24(benchmark::State& state) {
    FrameBank& b = bank();
    Picture scratch(kCanvasWidth, kCanvasHeight);
    for (auto _ : state) {
        for (int i = 1; i < kFrameCount; ++i) {
            forwardDct(scratch, &b.sourceFrames(kCifSequence)[i]);
            inverseDct(scratch);
        }
        benchmark::DoNotOptimize(scratch.data());
    }
}
BENCHMARK(BM_Transforms24)->Unit(benchmark::kMillisecond);

// The two copies each view makes per frame: source to work picture, work picture to display.
void BM_Copy25Twice(benchmark::State& state) {
    FrameBank& b = bank();
    for (auto _ : state) {
        for (int i = 0; i < kFrameCount; ++i) {
            b.workPictures()[i].assign(b.sourceFrames(kCifSequence)[i]);
            b.displayBuffer(0)->frames[i].assign(b.workPictures()[i]);
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Copy25Twice)->Unit(benchmark::kMillisecond);

// Transform coding of claire's prediction errors, frames 1..24, at a few steps: the block coder
// against the whole-picture reference passes (same kernels, same results).
void BM_CodeError(benchmark::State& state) {
    const auto step = static_cast<int16_t>(state.range(0));
    const ErrorCoder coder = state.range(1) ? codeErrorFast : codeErrorReference;
    FrameBank& b = bank();
    const ModeFrames frames = selectFrames(ModeJob{2, step, 0}, b);
    std::vector<Picture> errors(kFrameCount);
    for (int i = 1; i < kFrameCount; ++i) {
        formPredictionError(frames, i);
        errors[i].create(kCanvasWidth, kCanvasHeight);
        errors[i].assign(frames.work[i]);
    }
    Picture work(kCanvasWidth, kCanvasHeight), levels(kCanvasWidth, kCanvasHeight);
    for (auto _ : state) {
        for (int i = 1; i < kFrameCount; ++i) {
            work.assign(errors[i]);
            coder(work, step, &levels);
        }
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_CodeError)
    ->ArgsProduct({{1, 8, 32}, {0, 1}})
    ->ArgNames({"step", "fast"})
    ->Unit(benchmark::kMillisecond);

// The estimate must cost the same on a natural frame, a ramp, a flat picture and noise.
void BM_HuffmanBits(benchmark::State& state) {
    Picture picture(kCanvasWidth, kCanvasHeight);
    switch (state.range(0)) {
        case 0:
            picture.assign(bank().sourceFrames(kCifSequence)[12]);
            break;
        case 1:
            for (int k = 0; k < kCanvasSamples; ++k)
                picture.data()[k] = static_cast<int16_t>(k & 255);
            break;
        case 3: {
            std::mt19937 random(42);
            for (int k = 0; k < kCanvasSamples; ++k)
                picture.data()[k] = static_cast<int16_t>(random() % 256);
            break;
        }
        default:
            picture.fill(128);
            break;
    }
    StreamRun run;
    for (auto _ : state) benchmark::DoNotOptimize(run.huffmanBits(picture));
}
BENCHMARK(BM_HuffmanBits)
    ->DenseRange(0, 3)
    ->ArgName("natural_ramp_flat_noise")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tarnel

BENCHMARK_MAIN();
