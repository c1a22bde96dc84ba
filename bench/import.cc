// Importing a 10 s 720p H.264 clip natively: FFmpeg decode, libswscale cover scaling and the
// full motion search, into slot 2 (CIF, 15 fps) and slot 3 (QCIF, 30 fps), from the start and
// from 8 s in (a seek back to the key frame before it). Decoding alone is measured beside it.
// The clip (testsrc2, libx264 defaults) is made once by Debian's ffmpeg program.
#include "import/import.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using tarnel::ImportSlot;

class Clip {
public:
    Clip() {
        char dir[] = "/tmp/tarnel-bench-XXXXXX";
        if (!mkdtemp(dir)) return;
        dir_ = dir;
        const std::string path = dir_ + "/clip-720p.mp4";
        const std::string command =
            "ffmpeg -nostdin -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=30 -t 10 "
            "-c:v libx264 -pix_fmt yuv420p " +
            path;
        if (std::system(command.c_str()) == 0) path_ = path;
    }
    ~Clip() {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    const std::string& path() const { return path_; }

private:
    std::string dir_;
    std::string path_;
};

const std::string& clipPath() {
    static const Clip clip;
    return clip.path();
}

void import(benchmark::State& state, const ImportSlot& slot, double start, bool search) {
    if (clipPath().empty()) {
        state.SkipWithError("no ffmpeg program to make the clip");
        return;
    }
    auto field = std::make_unique<tarnel::MotionField>();
    for (auto _ : state) {
        tarnel::SlotFrames frames;
        std::string error;
        if (!tarnel::decodeVideo(clipPath(), slot, start, frames, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        if (search) {
            tarnel::FieldReport report;
            tarnel::searchSlotField(frames, tarnel::SearchMethod::full, *field, report);
        }
        benchmark::DoNotOptimize(frames.samples.data());
    }
}

BENCHMARK_CAPTURE(import, cif720pFromStart, tarnel::kCifSlot, 0.0, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, cif720pFrom8s, tarnel::kCifSlot, 8.0, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, qcif720pFromStart, tarnel::kQcifSlot, 0.0, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(import, cif720pDecodeOnly, tarnel::kCifSlot, 0.0, false)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
