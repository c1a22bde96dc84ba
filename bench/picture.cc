// Whole-picture operations and motion compensation on one 352x288 canvas, the plain reference
// kernels beside the vectorized ones. Figures are samples per nanosecond.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "kernels/kernels.h"
#include "material/sizes.h"

namespace tarnel {
namespace {

using KernelTable = const PictureKernels& (*)();

// The benchmarks take this function rather than the table itself, so the lookup happens inside the
// running benchmark and not while benchmarks are being registered at start-up.
const PictureKernels& referenceKernels() {
    return *kernelSlot(kSlotReference).picture;
}
// The table the picture operations run.
const PictureKernels& fastKernels() {
    return *kernels().picture;
}

// Call it after the timing loop, when iterations() holds the final count. The product is formed in
// 64 bits because samples times iterations can pass the range of int.
void reportSamples(benchmark::State& state, int64_t samplesPerIteration) {
    const int64_t total = samplesPerIteration * int64_t(state.iterations());
    state.SetItemsProcessed(total);
    // A rate in G/s is samples per nanosecond.
    state.counters["samples"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
}

void randomize(Picture& p, std::mt19937& rng) {
    std::uniform_int_distribution<int> sample(0, 255);
    std::generate(p.data(), p.data() + p.samples(), [&] { return int16_t(sample(rng)); });
}

// The fixed seed gives the reference and the fast run of a benchmark the same pictures. The
// generator stays a member so that later draws, such as motion vectors, continue the same
// repeatable sequence.
struct Canvas {
    Canvas() {
        randomize(a, rng);
        randomize(b, rng);
    }
    std::mt19937 rng{352288};
    Picture a{kCanvasWidth, kCanvasHeight};
    Picture b{kCanvasWidth, kCanvasHeight};
};

void subtract(benchmark::State& state, KernelTable table) {
    Canvas c;
    const PictureKernels& k = table();
    for (auto _ : state) {
        k.subtract(c.a.data(), c.b.data(), kCanvasSamples);
        // Letting the pointer escape and then clobbering memory makes the compiler treat the
        // samples as read, so the kernel's stores cannot be dropped as dead.
        benchmark::DoNotOptimize(c.a.data());
        benchmark::ClobberMemory();
    }
    reportSamples(state, kCanvasSamples);
}

void addConstant(benchmark::State& state, KernelTable table) {
    Canvas c;
    const PictureKernels& k = table();
    int16_t value = 1;
    for (auto _ : state) {
        k.addConstant(c.a.data(), kCanvasSamples, value);
        value = int16_t(-value);  // keeps the samples away from saturation
        benchmark::DoNotOptimize(c.a.data());
        benchmark::ClobberMemory();
    }
    reportSamples(state, kCanvasSamples);
}

void assign(benchmark::State& state, KernelTable table) {
    Canvas c;
    const PictureKernels& k = table();
    for (auto _ : state) {
        k.copy(c.a.data(), c.b.data(), kCanvasSamples);
        benchmark::DoNotOptimize(c.a.data());
        benchmark::ClobberMemory();
    }
    reportSamples(state, kCanvasSamples);
}

void fill(benchmark::State& state, KernelTable table) {
    Canvas c;
    const PictureKernels& k = table();
    for (auto _ : state) {
        k.fill(c.a.data(), kCanvasSamples, 17);
        benchmark::DoNotOptimize(c.a.data());
        benchmark::ClobberMemory();
    }
    reportSamples(state, kCanvasSamples);
}

// Vectors of -16 ... 15 as a motion search would give; inside: clamped so that every reference
// block lies in the picture, otherwise border blocks reach outside and take the edge path.
std::vector<MotionVector> field(const BlockGrid& grid, bool inside, std::mt19937& rng) {
    std::uniform_int_distribution<int> d(-16, 15);
    std::vector<MotionVector> vectors(kBlocksPerFrame);
    for (int by = 0; by < kBlockRows; ++by) {
        for (int bx = 0; bx < kBlockCols; ++bx) {
            // Braced initializers are evaluated left to right, so dx always takes the first draw
            // and dy the second.
            MotionVector v{d(rng), d(rng)};
            if (inside) {
                const int x0 = grid.originX + grid.size * bx;
                const int y0 = grid.originY + grid.size * by;
                // The limits are those of the whole canvas, also for the window grid, whose
                // vectors may therefore leave the window. With 8-sample blocks from origin 0,
                // block column 43 starts at 344 and allows -344 to 0, so a dx of 15 becomes 0;
                // column 0 allows 0 to 344, so -16 becomes 0.
                v.dx = std::clamp(v.dx, -x0, kCanvasWidth - grid.size - x0);
                v.dy = std::clamp(v.dy, -y0, kCanvasHeight - grid.size - y0);
            }
            // Row by row, 44 blocks to a row: row 1, column 2 is entry 46. The kernel receives a
            // bare pointer, so every block needs its entry here.
            vectors[by * kBlockCols + bx] = v;
        }
    }
    return vectors;
}

void compensate(benchmark::State& state, KernelTable table, BlockGrid grid, Compensation kind,
                bool inside) {
    Canvas c;
    // Drawn before the loop, so making the vectors is not timed.
    const std::vector<MotionVector> vectors = field(grid, inside, c.rng);
    const PictureKernels& k = table();
    for (auto _ : state) {
        k.compensate(c.a, c.b, vectors.data(), grid, kind);
        benchmark::DoNotOptimize(c.a.data());
        benchmark::ClobberMemory();
    }
    // Counts only the samples the blocks cover: 1,584 blocks of 8x8 make 101,376, the full canvas,
    // while 4x4 blocks make 25,344, a 176x144 window.
    reportSamples(state, int64_t(kBlocksPerFrame) * grid.size * grid.size);
}

// The last statement lacks its semicolon because the line using the macro supplies it.
#define TARNEL_BENCH_BOTH(fn)                           \
    BENCHMARK_CAPTURE(fn, reference, referenceKernels); \
    BENCHMARK_CAPTURE(fn, fast, fastKernels)

TARNEL_BENCH_BOTH(subtract);
TARNEL_BENCH_BOTH(addConstant);
TARNEL_BENCH_BOTH(assign);
TARNEL_BENCH_BOTH(fill);

#define TARNEL_BENCH_COMPENSATE(name, grid, kind, inside)                                  \
    BENCHMARK_CAPTURE(compensate, name##_reference, referenceKernels, grid, kind, inside); \
    BENCHMARK_CAPTURE(compensate, name##_fast, fastKernels, grid, kind, inside)

TARNEL_BENCH_COMPENSATE(subtract8, kCanvasGrid, Compensation::subtract, true);
TARNEL_BENCH_COMPENSATE(copy8, kCanvasGrid, Compensation::copy, true);
TARNEL_BENCH_COMPENSATE(add8, kCanvasGrid, Compensation::add, true);
// Unclamped vectors, to be read beside copy8: the difference is the cost of border blocks that
// reach outside the picture.
TARNEL_BENCH_COMPENSATE(copy8_outside, kCanvasGrid, Compensation::copy, false);
TARNEL_BENCH_COMPENSATE(subtract4_window, kWindowGrid, Compensation::subtract, true);

}  // namespace
}  // namespace tarnel

BENCHMARK_MAIN();
