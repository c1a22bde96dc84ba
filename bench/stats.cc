// Picture histograms, code tables and the Huffman bits of one 352x288 picture, against a plain
// 256-bin histogram pass over the same samples. HuffmanBitsOverHistogram times the two side by
// side in each iteration, per class of content: each one's time and their ratio.
// HuffmanBitsAcrossClasses times every class in each iteration and reports the bits' spread
// across classes (slowest over fastest) and the largest ratio. Run with
// --benchmark_repetitions for medians.
//
// The plain histogram's own time depends on content: where one value dominates, every
// increment waits for the one before it on the same bin, and it runs four to five times
// slower. Its ratio is read only on the classes without a dominant value.
#include "stats/stats.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "kernels/kernels.h"
#include "material/sizes.h"
#include "picture/picture.h"
#include "stats/routes.h"

namespace tarnel {
namespace {

enum Content {
    natural,
    ramp,
    oneValue,
    noise,
    diagonalRamp,
    twoValues,
    levels,
    shiftedLevels,
    contents
};
const char* const kContentNames[contents] = {"natural",       "ramp",          "one value",
                                             "noise",         "diagonal ramp", "two values",
                                             "signed levels", "shown levels"};
// Classes where one value fills most of the picture.
bool dominated(int content) {
    return content == oneValue || content == twoValues || content == levels ||
           content == shiftedLevels;
}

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
            } else if (content == levels || content == shiftedLevels) {
                // Quantized levels before their shift: mostly 0, a few small signed values;
                // shown, as the stream modes count them, they are 128 more.
                const int level = random() % 11 ? 0 : static_cast<int>(random() % 15) - 7;
                picture.rows[y][x] = static_cast<int16_t>(content == levels ? level : level + 128);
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

using Clock = std::chrono::steady_clock;

// Each pass's time, in microseconds; read as the median, which a pass preempted on a shared
// machine does not move.
struct PassTimes {
    std::vector<double> histogram, bits;
    static double median(std::vector<double>& t) {
        std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
        return t[t.size() / 2];
    }
};

double microseconds(Clock::duration time) {
    return std::chrono::duration<double, std::micro>(time).count();
}

// Times the plain histogram and the bits on one picture, one after the other.
void timeBoth(const Picture& p, HuffmanBits& bits, PassTimes& times) {
    const auto start = Clock::now();
    plainHistogram(p);
    const auto middle = Clock::now();
    benchmark::DoNotOptimize(bits.flat(p));
    const auto end = Clock::now();
    times.histogram.push_back(microseconds(middle - start));
    times.bits.push_back(microseconds(end - middle));
}

void HuffmanBitsOverHistogram(benchmark::State& state) {
    const int content = static_cast<int>(state.range(0));
    const Picture& p = picture(content);
    HuffmanBits bits;
    PassTimes times;
    for (auto _ : state) timeBoth(p, bits, times);
    const double histogramUs = PassTimes::median(times.histogram);
    const double bitsUs = PassTimes::median(times.bits);
    state.counters["histogram_us"] = histogramUs;
    state.counters["bits_us"] = bitsUs;
    state.counters["ratio"] = bitsUs / histogramUs;
    state.SetLabel(kContentNames[content]);
}

void HuffmanBitsAcrossClasses(benchmark::State& state) {
    HuffmanBits bits;
    PassTimes times[contents];
    for (auto _ : state) {
        for (int c = 0; c < contents; ++c) {
            // The pictures together outgrow L2: read each one once untimed, so that neither
            // side pays for bringing it in.
            plainHistogram(picture(c));
            timeBoth(picture(c), bits, times[c]);
        }
    }
    double fastest = 1e30, slowest = 0, ratio = 0, dominatedRatio = 0;
    for (int c = 0; c < contents; ++c) {
        const double us = PassTimes::median(times[c].bits);
        fastest = std::min(fastest, us);
        slowest = std::max(slowest, us);
        double& largest = dominated(c) ? dominatedRatio : ratio;
        largest = std::max(largest, us / PassTimes::median(times[c].histogram));
    }
    state.counters["fastest_us"] = fastest;
    state.counters["slowest_us"] = slowest;
    state.counters["spread"] = slowest / fastest;
    // The largest ratio over the classes without a dominant value, and over those with one.
    state.counters["ratio"] = ratio;
    state.counters["dominated_ratio"] = dominatedRatio;
}

// The code lengths alone, from a histogram already counted (as the block-wise coder hands
// over its levels' counts).
void HuffmanLengthsBuild(benchmark::State& state) {
    const Picture& p = picture(static_cast<int>(state.range(0)));
    ValueHistogram histogram;
    countPictureValues(p, histogram);
    std::vector<int32_t> counts;
    for (const int32_t count : histogram.counts)
        if (count != 0) counts.push_back(count);
    HuffmanLengths lengths;
    for (auto _ : state)
        benchmark::DoNotOptimize(lengths.build(static_cast<int32_t>(counts.size()), counts.data(),
                                               static_cast<int32_t>(p.samples())));
    state.SetLabel(std::to_string(counts.size()) + " values");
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
BENCHMARK(HuffmanBitsAcrossClasses);
BENCHMARK(HuffmanLengthsBuild)->Arg(natural)->Arg(noise)->Arg(levels);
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
