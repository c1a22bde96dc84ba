// The `.y4m` reader on arbitrary bytes: it either refuses with a message or gives frames that
// lie wholly inside the input, of a size within bounds; each accepted clip is also scaled to
// the small slot, which reads every luma sample.
#include <vector>

#include "fuzz/fuzz_control.h"
#include "import/import.h"

using namespace tarnel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LumaClip clip;
    std::string error;
    if (!readY4m({data, size}, clip, error)) {
        FUZZ_CHECK(!error.empty() && clip.frames.empty());
        return 0;
    }
    FUZZ_CHECK(clip.width >= 1 && clip.width <= kMaxImportSide);
    FUZZ_CHECK(clip.height >= 1 && clip.height <= kMaxImportSide);
    FUZZ_CHECK(clip.rate.num >= 1 && clip.rate.den >= 1);
    const size_t plane = static_cast<size_t>(clip.width) * clip.height;
    for (const uint8_t* frame : clip.frames)
        FUZZ_CHECK(frame >= data && frame + plane <= data + size);
    std::vector<uint8_t> out(kWindowSamples);
    coverScale(clip.frames.back(), clip.width, clip.height, clip.width, out.data(), kWindowWidth,
               kWindowHeight);
    return 0;
}
