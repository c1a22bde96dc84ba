// Picture histograms, code tables and the Huffman bits of one 352x288 picture, against a plain
// 256-bin histogram pass over the same samples. HuffmanBitsOverHistogram times the two side by
// side in each iteration and reports their ratio (run with --benchmark_repetitions for medians).
#include "stats/stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

#include "kernels/kernels.h"
#include "material/sizes.h"
#include "picture/picture.h"
#include "stats/routes.h"

namespace tarnel {
namespace {

enum Content { natural, ramp, oneValue, noise, diagonalRamp, twoValues, levels, contents };

// Smooth gradients and a few sinusoids with seeded noise, clamped to 0...255.
void draw(Picture& picture, int content) {
    std::mt19937 random(42);
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            double v = 128.0;
            if (content == natural) {
                v = 40.0 + 0.3 * x + 0.2 * y + 45.0 * std::sin(x / 19.0) * std::cos(y / 13.0) +
                    20.0 * std::sin((x - 2.0 * y) / 37.0) + static_cast<double>(random() % 9) - 4.0;
            } else if (content == ramp) {
                v = x * 255.0 / (picture.width - 1);
            } else if (content == noise) {
                v = static_cast<double>(random() % 256);
            } else if (content == diagonalRamp) {
                v = (x + y) % 256;
            } else if (content == twoValues) {
                v = (x * 7 + y) % 13 ? 128 : 130;
            } else if (content == levels) {
                // Quantized levels before their shift: mostly 0, a few small signed values.
                picture.rows[y][x] =
                    static_cast<int16_t>(random() % 11 ? 0 : static_cast<int>(random() % 15) - 7);
                continue;
            }
            picture.rows[y][x] = static_cast<int16_t>(std::clamp(static_cast<int>(v), 0, 255));
        }
    }
}

Picture& picture(int content) {
    static Picture pictures[contents];
    Picture& p = pictures[content];
    if (p.empty()) {
        p.create(kCanvasWidth, kCanvasHeight);
        draw(p, content);
    }
    return p;
}

void plainHistogram(const Picture& p) {
    uint32_t counts[256] = {};
    const int16_t* s = p.data();
    for (int32_t i = 0; i < p.samples(); ++i) ++counts[static_cast<uint8_t>(s[i])];
    benchmark::DoNotOptimize(counts);
}

void PlainHistogram(benchmark::State& state) {
    const Picture& p = picture(static_cast<int>(state.range(0)));
    for (auto _ : state) plainHistogram(p);
    state.SetItemsProcessed(state.iterations() * p.samples());
}

void HuffmanBitsOverHistogram(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const Picture& p = picture(static_cast<int>(state.range(0)));
    HuffmanBits bits;
    Clock::duration histogramTime{}, bitsTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        plainHistogram(p);
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(bits.flat(p));
        histogramTime += middle - start;
        bitsTime += Clock::now() - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["histogram_us"] =
        std::chrono::duration<double, std::micro>(histogramTime).count() / n;
    state.counters["bits_us"] = std::chrono::duration<double, std::micro>(bitsTime).count() / n;
    state.counters["ratio"] =
        static_cast<double>(bitsTime.count()) / static_cast<double>(histogramTime.count());
}

template <int32_t (*count)(StatTree&, int32_t, const Picture* const*)>
void CountAndCreate(benchmark::State& state) {
    const Picture* components[] = {&picture(static_cast<int>(state.range(0)))};
    StatTree tree;
    VlcTable table;
    for (auto _ : state) {
        count(tree, 1, components);
        table.Create(tree);
        benchmark::DoNotOptimize(table.entries);
    }
    state.SetItemsProcessed(state.iterations() * components[0]->samples());
}

template <int slot>
void HuffmanCode(benchmark::State& state) {
    const auto make = kernelSlot(slot).huffman->makeCode;
    const Picture* components[] = {&picture(natural)};
    StatTree tree;
    CountPictureVectors(tree, 1, components);
    std::vector<int32_t> vectors(static_cast<size_t>(tree.itemCount));
    std::vector<VlcEntry> entries(vectors.size());
    std::vector<float> p(vectors.size());
    for (auto _ : state) {
        for (int32_t i = 0; i < tree.itemCount; ++i) {
            entries[i] = VlcEntry{&vectors[i], 0, 0};
            p[i] = tree.items[i].probability;
        }
        make(tree.itemCount, p.data(), entries.data());
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetLabel(std::to_string(tree.itemCount) + " entries");
}

BENCHMARK(PlainHistogram)->Arg(natural)->Arg(ramp)->Arg(oneValue)->Arg(noise);
BENCHMARK(HuffmanBitsOverHistogram)->DenseRange(natural, contents - 1);
BENCHMARK(CountAndCreate<CountPictureVectors>)->Arg(natural)->Arg(ramp)->Arg(oneValue)->Arg(noise);
BENCHMARK(CountAndCreate<countPictureVectorsReference>)
    ->Arg(natural)
    ->Arg(ramp)
    ->Arg(oneValue)
    ->Arg(noise);
BENCHMARK(HuffmanCode<kSlotPortable>);
BENCHMARK(HuffmanCode<kSlotReference>);

}  // namespace
}  // namespace tarnel

BENCHMARK_MAIN();
