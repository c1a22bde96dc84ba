// The nine modes over the 25 frames of each sequence, a sequence's first use, and the
// yardsticks the modes are measured against: the transforms mode 9 performs on claire (the
// irreducible work of the stream estimate), the memory its pass moves, and copying 25 pictures
// twice (the irreducible work of the views). The Huffman estimate is timed on pictures of very
// different statistics.
#include "modes/modes.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "kernels/kernels.h"
#include "material/material.h"
#include "modes/error_coder.h"
#include "modes/frame_coder.h"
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

// The transforms mode 9 performs on a sequence at step 8, found once by coding its 24 predicted
// frames as the mode does: the forward transform of each block the dead-zone screen passes,
// and the inverse of each of those with a non-zero level. Their inputs lie back to back.
struct Mode9Transforms {
    std::vector<int16_t> forwardInputs;  // 64 samples per block: its prediction error
    std::vector<int16_t> inverseInputs;  // 64 per block: its reconstructed coefficients
    static constexpr int16_t kStep = 8;

    explicit Mode9Transforms(int sequence) {
        FrameBank& b = bank();
        const Picture* source = b.sourceFrames(sequence);
        const MotionField& field = *b.motionField(sequence);
        const bool windowed = sequence == kQcifSequence;
        const BlockGrid& grid = windowed ? kWindowGrid : kCanvasGrid;
        Picture decoded[2] = {{kCanvasWidth, kCanvasHeight}, {kCanvasWidth, kCanvasHeight}};
        decoded[0].assign(source[0]);
        std::vector<uint8_t> screened(areaBlocks(windowed));
        std::vector<int16_t> levels(areaBlocks(windowed) * kDctBlockSamples);
        const DctKernels& dct = *kernels().dct;
        for (int i = 1; i < kFrameCount; ++i) {
            const Picture& previous = decoded[(i - 1) % 2];
            const FrameCodingInput input{&source[i],     &source[i - 1], &previous,
                                         field.frame(i), windowed,       kStep};
            codeFrame(input, CodedPicture::decoded,
                      {&decoded[i % 2], nullptr, levels.data(), screened.data()});
            for (int block = 0; block < areaBlocks(windowed); ++block) {
                if (screened[block]) continue;
                const int x = areaBlockX(windowed, block % areaBlockCols(windowed));
                const int y = areaBlockY(windowed, block / areaBlockCols(windowed));
                int16_t error[kDctBlockSamples];
                predictBlock(source[i - 1], field.frame(i), grid, x, y, error);
                for (int k = 0; k < kDctBlockSamples; ++k)
                    error[k] =
                        int16_t(source[i].rows[y + k / kDctSize][x + k % kDctSize] - error[k]);
                forwardInputs.insert(forwardInputs.end(), error, error + kDctBlockSamples);
                const int16_t* blockLevels = levels.data() + block * kDctBlockSamples;
                if (std::all_of(blockLevels, blockLevels + kDctBlockSamples,
                                [](int16_t l) { return l == 0; }))
                    continue;
                dct.forward(error, kDctSize, error, kDctSize);
                quantizeBlock(kStep, BlockCoding::inter, error);
                dequantizeBlock(kStep, BlockCoding::inter, error);
                inverseInputs.insert(inverseInputs.end(), error, error + kDctBlockSamples);
            }
        }
    }
    int64_t forwardCount() const { return int64_t(forwardInputs.size()) / kDctBlockSamples; }
    int64_t inverseCount() const { return int64_t(inverseInputs.size()) / kDctBlockSamples; }

    // Every one of the transforms, each into an L1 block as the coder does.
    void run() const {
        const DctKernels& dct = *kernels().dct;
        alignas(16) int16_t out[kDctBlockSamples];
        for (size_t k = 0; k < forwardInputs.size(); k += kDctBlockSamples) {
            dct.forward(forwardInputs.data() + k, kDctSize, out, kDctSize);
            benchmark::DoNotOptimize(out);
        }
        for (size_t k = 0; k < inverseInputs.size(); k += kDctBlockSamples) {
            dct.inverse(inverseInputs.data() + k, kDctSize, out, kDctSize);
            benchmark::DoNotOptimize(out);
        }
    }
};

const Mode9Transforms& mode9Transforms(int sequence = kCifSequence) {
    if (sequence == kQcifSequence) {
        static const Mode9Transforms basket(kQcifSequence);
        return basket;
    }
    static const Mode9Transforms claire(kCifSequence);
    return claire;
}

void BM_TransformsOfMode9(benchmark::State& state) {
    const Mode9Transforms& t = mode9Transforms(static_cast<int>(state.range(0)));
    for (auto _ : state) t.run();
    state.counters["forward"] = double(t.forwardCount());
    state.counters["inverse"] = double(t.inverseCount());
}
BENCHMARK(BM_TransformsOfMode9)
    ->Arg(kCifSequence)
    ->Arg(kQcifSequence)
    ->ArgName("seq")
    ->Unit(benchmark::kMillisecond);

// Runs `work`, then the transforms mode 9 performs on claire, in each iteration so that both
// see the same machine; reports `<name>_ms`, `transforms_ms` and `ratio`, work over transforms.
template <class Work>
void timeAgainstTransforms(benchmark::State& state, const std::string& name, Work work) {
    const Mode9Transforms& t = mode9Transforms();
    double workSeconds = 0, transformSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        const auto middle = std::chrono::steady_clock::now();
        t.run();
        const auto end = std::chrono::steady_clock::now();
        workSeconds += std::chrono::duration<double>(middle - start).count();
        transformSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double n = double(state.iterations());
    state.counters[name + "_ms"] = 1e3 * workSeconds / n;
    state.counters["transforms_ms"] = 1e3 * transformSeconds / n;
    state.counters["ratio"] = workSeconds / transformSeconds;
}

// Mode 9 on claire at step 8 over the transforms it performs; `ratio` is the goal's figure.
void BM_Mode9OverItsTransforms(benchmark::State& state) {
    FrameBank& b = bank();
    VirtualClock clock;
    RecordingSurface surface(clock);
    timeAgainstTransforms(state, "mode9", [&] {
        surface.clear();
        runMode(kModeStream, ModeJob{kCifSequence, Mode9Transforms::kStep, 0}, b, surface);
    });
}
BENCHMARK(BM_Mode9OverItsTransforms)->Unit(benchmark::kMillisecond);

// What mode 9's pass moves without coding anything: for frames 1..24, W[i] := clip(S[i] -
// S[i-1] + W[i-1]) over the coded area in one pass, each band of eight rows copied whole to the
// display frame as the pass copies it, and for basket the outside of W[i] and the rows of the
// display frame above and below the window checked as the pass checks them. The same pictures
// as the mode (the bank's, so the same caches and pages); `ratio` is this traffic over the
// transforms mode 9 performs on claire, the part of the 1.5x budget it takes by itself.
void BM_TrafficOfMode9(benchmark::State& state) {
    const auto sequence = static_cast<int>(state.range(0));
    const bool windowed = sequence == kQcifSequence;
    FrameBank& b = bank();
    const Picture* s = b.sourceFrames(sequence);
    Picture* w = b.workPictures();
    Picture* d = b.displayBuffer(0)->frames;
    const PictureKernels& picture = *kernels().picture;
    constexpr int kBandSamples = kDctSize * kCanvasWidth;
    constexpr int kSamplesPerVector = sizeof(__m128i) / sizeof(int16_t);
    const int x0 = windowed ? kWindowX : 0, y0 = windowed ? kWindowY : 0;
    const int width = windowed ? kWindowWidth : kCanvasWidth;
    const int height = windowed ? kWindowHeight : kCanvasHeight;
    const auto load = [](const int16_t* p) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i zero = _mm_setzero_si128(), byteMax = _mm_set1_epi16(255);
    timeAgainstTransforms(state, "traffic", [&] {
        for (int i = 1; i < kFrameCount; ++i) {
            if (windowed) fillOutsideWindow(w[i], 0);
            for (int band = y0; band < y0 + height; band += kDctSize) {
                for (int y = band; y < band + kDctSize; ++y) {
                    const int16_t* source = s[i].rows[y] + x0;
                    const int16_t* predicted = s[i - 1].rows[y] + x0;
                    const int16_t* previous = w[i - 1].rows[y] + x0;
                    int16_t* out = w[i].rows[y] + x0;
                    for (int k = 0; k < width; k += kSamplesPerVector) {
                        const __m128i sum =
                            _mm_add_epi16(_mm_sub_epi16(load(source + k), load(predicted + k)),
                                          load(previous + k));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                                         _mm_min_epi16(_mm_max_epi16(sum, zero), byteMax));
                    }
                }
                picture.copyUncached(d[i].rows[band], w[i].rows[band], kBandSamples);
            }
            if (windowed) fillAroundWindowRows(d[i], 0);
        }
    });
}
BENCHMARK(BM_TrafficOfMode9)
    ->Arg(kCifSequence)
    ->Arg(kQcifSequence)
    ->ArgName("seq")
    ->Unit(benchmark::kMillisecond);

// Mode 9's pass over claire's frames 1..24 as the mode codes them, but into two alternating
// decoded pictures and one display picture rather than the bank's 25 of each: the same work on
// about 5.6 MB of pictures instead of 15 MB, which stays in the last-level cache. The
// difference to BM_Mode/mode:9/seq:2 is what the mode's own pictures cost in memory. At step
// 32767 every block is screened: the pass without a single transform.
void BM_Mode9PassOnFewPictures(benchmark::State& state) {
    const auto step = static_cast<int16_t>(state.range(0));
    FrameBank& b = bank();
    const Picture* source = b.sourceFrames(kCifSequence);
    const MotionField& field = *b.motionField(kCifSequence);
    Picture decoded[2] = {{kCanvasWidth, kCanvasHeight}, {kCanvasWidth, kCanvasHeight}};
    decoded[0].assign(source[0]);
    Picture display(kCanvasWidth, kCanvasHeight);
    int32_t counts[256];
    for (auto _ : state) {
        for (int i = 1; i < kFrameCount; ++i) {
            const FrameCodingInput input{&source[i],     &source[i - 1], &decoded[(i - 1) % 2],
                                         field.frame(i), false,          step};
            FrameCodingOutput output{&decoded[i % 2]};
            output.levelCounts = counts;
            output.display = &display;
            codeFrame(input, CodedPicture::decoded, output);
        }
        benchmark::DoNotOptimize(counts);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Mode9PassOnFewPictures)
    ->Arg(Mode9Transforms::kStep)
    ->Arg(32767)
    ->ArgName("step")
    ->Unit(benchmark::kMillisecond);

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
