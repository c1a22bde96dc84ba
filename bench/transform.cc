// Forward + inverse 8x8 DCT of one 352x288 picture (1,584 blocks each way): the reference and
// every fast kernel, the Picture members, and FFTW's single-precision DCT-II / DCT-III over
// the same blocks. Every variant takes 16-bit samples in and gives rounded 16-bit samples out;
// FFTW is also timed on float blocks alone, without those conversions.
// "pair" is the time of one block's forward plus inverse transform.

#include "transform/transform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "kernels/kernels.h"
#include "material/sizes.h"
#include "picture/picture.h"

namespace tarnel {
namespace {

void fillSamples(Picture& p) {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> value(0, 255);
    for (int32_t i = 0; i < p.samples(); ++i) p.data()[i] = int16_t(value(rng));
}

void countPairs(benchmark::State& state) {
    state.counters["pair"] =
        benchmark::Counter(kBlocksPerFrame, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

void inverseEveryBlock(const DctKernels& kernel, const Picture& coefficients, Picture& back) {
    for (int y = 0; y < kCanvasHeight; y += kDctSize) {
        for (int x = 0; x < kCanvasWidth; x += kDctSize)
            kernel.inverse(&coefficients.rows[y][x], kCanvasWidth, &back.rows[y][x], kCanvasWidth);
    }
}

// The kernel over every block from the picture into a coefficient picture, then back.
void kernelPair(benchmark::State& state, DctKernels kernel) {
    Picture samples(kCanvasWidth, kCanvasHeight), coefficients(kCanvasWidth, kCanvasHeight),
        back(kCanvasWidth, kCanvasHeight);
    fillSamples(samples);
    for (auto _ : state) {
        for (int y = 0; y < kCanvasHeight; y += kDctSize) {
            for (int x = 0; x < kCanvasWidth; x += kDctSize) {
                kernel.forward(&samples.rows[y][x], kCanvasWidth, &coefficients.rows[y][x],
                               kCanvasWidth);
            }
        }
        inverseEveryBlock(kernel, coefficients, back);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    countPairs(state);
}

// The inverse alone on what the coder hands it: the coefficients of a smooth prediction error
// (low frequencies and a little noise) after the inter quantizer at step 8, mostly zero in
// their high frequencies.
void kernelInverseQuantized(benchmark::State& state, DctKernels kernel) {
    constexpr int16_t kStep = 8;
    constexpr double kAmplitude = 40;
    Picture coefficients(kCanvasWidth, kCanvasHeight), back(kCanvasWidth, kCanvasHeight);
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> noise(-2, 2);
    for (int y = 0; y < kCanvasHeight; ++y)
        for (int x = 0; x < kCanvasWidth; ++x)
            coefficients.rows[y][x] = int16_t(
                std::lround(kAmplitude * std::sin(x / 5.0) * std::cos(y / 7.0)) + noise(rng));
    std::array<int16_t, kDctBlockSamples> block;
    for (int y = 0; y < kCanvasHeight; y += kDctSize) {
        for (int x = 0; x < kCanvasWidth; x += kDctSize) {
            kernel.forward(&coefficients.rows[y][x], kCanvasWidth, block.data(), kDctSize);
            quantizeBlock(kStep, BlockCoding::inter, block.data());
            dequantizeBlock(kStep, BlockCoding::inter, block.data());
            for (int r = 0; r < kDctSize; ++r)
                std::copy_n(&block[r * kDctSize], kDctSize, &coefficients.rows[y + r][x]);
        }
    }
    for (auto _ : state) {
        inverseEveryBlock(kernel, coefficients, back);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.counters["block"] =
        benchmark::Counter(kBlocksPerFrame, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}

// What the coder calls: in place on one picture.
void picturePair(benchmark::State& state) {
    Picture samples(kCanvasWidth, kCanvasHeight), work(kCanvasWidth, kCanvasHeight);
    fillSamples(samples);
    for (auto _ : state) {
        work.assign(samples);
        forwardDct(work);
        inverseDct(work);
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
    countPairs(state);
}

// FFTW: the blocks gathered into one float array (conversion from 16 bits included), both
// transforms planned once as 1,584 8x8 transforms, the orthonormal scaling folded into one
// multiply per coefficient, and the results rounded half away from zero back to 16 bits.
class FftwDct {
public:
    FftwDct() : in_(kCanvasSamples), out_(kCanvasSamples) {
        const int n[2] = {kDctSize, kDctSize};
        const fftw_r2r_kind forward[2] = {FFTW_REDFT10, FFTW_REDFT10};
        const fftw_r2r_kind inverse[2] = {FFTW_REDFT01, FFTW_REDFT01};
        forward_ =
            fftwf_plan_many_r2r(2, n, kBlocksPerFrame, in_.data(), nullptr, 1, kDctBlockSamples,
                                out_.data(), nullptr, 1, kDctBlockSamples, forward, FFTW_MEASURE);
        inverse_ =
            fftwf_plan_many_r2r(2, n, kBlocksPerFrame, in_.data(), nullptr, 1, kDctBlockSamples,
                                out_.data(), nullptr, 1, kDctBlockSamples, inverse, FFTW_MEASURE);
        // REDFT10 gives 2 sum x cos per dimension: orthonormal is 1/(2 sqrt 8) at k = 0, 1/4
        // elsewhere. REDFT01 takes Y0 + 2 sum Yk cos: scale the inputs by 1/sqrt 8 and 1/4.
        for (int v = 0; v < kDctSize; ++v) {
            for (int u = 0; u < kDctSize; ++u) {
                const auto f = [](int k, double zero) { return k == 0 ? zero : 0.25; };
                forwardScale_[v * kDctSize + u] =
                    float(f(v, 1 / (2 * std::sqrt(8.0))) * f(u, 1 / (2 * std::sqrt(8.0))));
                inverseScale_[v * kDctSize + u] =
                    float(f(v, 1 / std::sqrt(8.0)) * f(u, 1 / std::sqrt(8.0)));
            }
        }
    }
    ~FftwDct() {
        fftwf_destroy_plan(forward_);
        fftwf_destroy_plan(inverse_);
    }
    bool planned() const { return forward_ != nullptr && inverse_ != nullptr; }

    // The two planned transforms alone, on float blocks already gathered: FFTW's own work,
    // without the 16-bit conversions our interface asks of it.
    void load(const Picture& src) { gather<false>(src, {}); }
    void transformsOnly() {
        fftwf_execute(forward_);
        fftwf_execute(inverse_);
    }

    void forward(const Picture& src, Picture& dst) {
        gather<false>(src, {});
        fftwf_execute(forward_);
        scatter<true>(dst, forwardScale_);
    }
    void inverse(const Picture& src, Picture& dst) {
        gather<true>(src, inverseScale_);
        fftwf_execute(inverse_);
        scatter<false>(dst, {});
    }

private:
    using Scale = std::array<float, kDctBlockSamples>;

    template <bool kScale>
    void gather(const Picture& src, const Scale& scale) {
        float* block = in_.data();
        for (int y = 0; y < kCanvasHeight; y += kDctSize) {
            for (int x = 0; x < kCanvasWidth; x += kDctSize, block += kDctBlockSamples) {
                for (int r = 0; r < kDctSize; ++r) {
                    const int16_t* s = &src.rows[y + r][x];
                    for (int c = 0; c < kDctSize; ++c) {
                        block[r * kDctSize + c] = kScale ? s[c] * scale[r * kDctSize + c] : s[c];
                    }
                }
            }
        }
    }

    template <bool kScale>
    void scatter(Picture& dst, const Scale& scale) {
        const float* block = out_.data();
        for (int y = 0; y < kCanvasHeight; y += kDctSize) {
            for (int x = 0; x < kCanvasWidth; x += kDctSize, block += kDctBlockSamples) {
                for (int r = 0; r < kDctSize; ++r) {
                    int16_t* d = &dst.rows[y + r][x];
                    for (int c = 0; c < kDctSize; ++c) {
                        const int i = r * kDctSize + c;
                        const float w = kScale ? block[i] * scale[i] : block[i];
                        d[c] = int16_t(int32_t(w + std::copysign(0.5f, w)));
                    }
                }
            }
        }
    }

    std::vector<float> in_, out_;
    fftwf_plan forward_, inverse_;
    Scale forwardScale_{}, inverseScale_{};
};

void fftwPair(benchmark::State& state) {
    FftwDct fftw;
    if (!fftw.planned()) {
        state.SkipWithError("FFTW planning failed");
        return;
    }
    Picture samples(kCanvasWidth, kCanvasHeight), coefficients(kCanvasWidth, kCanvasHeight),
        back(kCanvasWidth, kCanvasHeight);
    fillSamples(samples);

    // The same work: FFTW's coefficients agree with ours up to float rounding.
    Picture ours(kCanvasWidth, kCanvasHeight);
    ours.assign(samples);
    forwardDct(ours);
    fftw.forward(samples, coefficients);
    for (int32_t i = 0; i < ours.samples(); ++i) {
        if (std::abs(ours.data()[i] - coefficients.data()[i]) > 1) {
            state.SkipWithError("FFTW coefficients differ from the transform's");
            return;
        }
    }

    for (auto _ : state) {
        fftw.forward(samples, coefficients);
        fftw.inverse(coefficients, back);
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    countPairs(state);
}

// The same plans with no conversion passes: the figure FFTW gives on its own terms.
void fftwCorePair(benchmark::State& state) {
    FftwDct fftw;
    if (!fftw.planned()) {
        state.SkipWithError("FFTW planning failed");
        return;
    }
    Picture samples(kCanvasWidth, kCanvasHeight);
    fillSamples(samples);
    fftw.load(samples);
    for (auto _ : state) {
        fftw.transformsOnly();
        benchmark::ClobberMemory();
    }
    countPairs(state);
}

// The modes' quantizer round trip: every block of a coefficient picture copied out, quantized,
// reconstructed and copied back, inter rules, step 8.
void quantizerPair(benchmark::State& state) {
    Picture coefficients(kCanvasWidth, kCanvasHeight);
    fillSamples(coefficients);
    coefficients.addConstant(-128);
    forwardDct(coefficients);
    std::array<int16_t, kDctBlockSamples> block;
    for (auto _ : state) {
        for (int y = 0; y < kCanvasHeight; y += kDctSize) {
            for (int x = 0; x < kCanvasWidth; x += kDctSize) {
                for (int r = 0; r < kDctSize; ++r) {
                    std::copy_n(&coefficients.rows[y + r][x], kDctSize, &block[r * kDctSize]);
                }
                quantizeBlock(8, BlockCoding::inter, block.data());
                dequantizeBlock(8, BlockCoding::inter, block.data());
                benchmark::DoNotOptimize(block.data());
            }
        }
    }
    countPairs(state);
}

}  // namespace
}  // namespace tarnel

int main(int argc, char** argv) {
    using namespace tarnel;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (const DctKernels* dct = kernelSlot(slot).dct)
            benchmark::RegisterBenchmark((std::string("dct_pair/") + kernelSlotName(slot)).c_str(),
                                         kernelPair, *dct);
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (const DctKernels* dct = kernelSlot(slot).dct)
            benchmark::RegisterBenchmark(
                (std::string("dct_inverse_quantized/") + kernelSlotName(slot)).c_str(),
                kernelInverseQuantized, *dct);
    }
    benchmark::RegisterBenchmark("dct_pair/picture_in_place", picturePair);
    benchmark::RegisterBenchmark("dct_pair/fftw_float", fftwPair);
    benchmark::RegisterBenchmark("dct_pair/fftw_float_no_conversion", fftwCorePair);
    benchmark::RegisterBenchmark("quantize_dequantize", quantizerPair);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
