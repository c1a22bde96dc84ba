// Presentation: the two screen-image conversions (reference and fast kernels) and one paint
// that plays a whole display buffer on the recording surface.
#include <benchmark/benchmark.h>

#include <vector>

#include "control/control.h"
#include "kernels/kernels.h"
#include "platform/recording.h"
#include "tests/support/doubles.h"

namespace tarnel {
namespace {

const Picture& testPicture() {
    static Picture picture(kCanvasWidth, kCanvasHeight);
    static const bool filled = [] {
        for (int i = 0; i < kCanvasSamples; ++i) picture.data()[i] = int16_t(i * 37 - 3000);
        return true;
    }();
    (void)filled;
    return picture;
}

// The conversions as the control runs them (the chosen grey kernel). Both write every pixel of
// the image (the window conversion paints the background around the window), so both count
// the whole image and their per-pixel figures compare.
void convert(benchmark::State& state, bool window) {
    const Picture& picture = testPicture();
    std::vector<uint8_t> image(kImageBytes);
    for (auto _ : state) {
        if (window)
            convertWindow(picture, image.data());
        else
            convertCanvas(picture, image.data());
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCanvasSamples);
    state.SetBytesProcessed(state.iterations() * kImageBytes);
}

void BM_ConvertCanvas(benchmark::State& s) {
    convert(s, false);
}
void BM_ConvertWindow(benchmark::State& s) {
    convert(s, true);
}
BENCHMARK(BM_ConvertCanvas);
BENCHMARK(BM_ConvertWindow);

// One paint playing the 25 frames of display buffer 0 (the CIF sequence): 25 conversions and
// 25 recorded images; the virtual clock makes the waits free.
void BM_PlayAllPaint(benchmark::State& state) {
    testing::QuietHost host;
    testing::QuietTone tone;
    VirtualClock clock;
    CtarnelCtrl control(host, clock, tone);
    RecordingSurface surface(clock);
    control.dalSetSeq(kCifSequence, 0);
    control.OnDraw(&surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
    for (auto _ : state) {
        surface.clear();
        control.dalPlay(0, kPlayAll);
        control.OnDraw(&surface, Rect{0, 0, kCanvasWidth, kCanvasHeight});
        benchmark::DoNotOptimize(surface.images.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrameCount);
}
BENCHMARK(BM_PlayAllPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarnel

BENCHMARK_MAIN();
