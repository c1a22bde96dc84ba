// Which source frame is on screen at each of the slot's 25 frame times.
#include <cmath>
#include <cstdio>

#include "import/fail.h"
#include "import/import.h"

namespace tarnel {
namespace {

// Times given in decimal seconds rarely land exactly on a frame boundary in binary (0.7 * 30
// is 20.999...); a frame starting within this many frames of a time counts as shown at it.
constexpr double kBoundarySlack = 1e-6;

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g s", s);
    return text;
}

}  // namespace

std::string tooShort(const ImportSlot& slot, double start, const std::string& has) {
    return "the clip is too short: 25 frames at " + std::to_string(slot.rate) + " fps from " +
           seconds(start) + " need " + seconds(start + 24.0 / slot.rate) + ", " + has;
}

bool pickFrames(int frameCount, FrameRate rate, double start, const ImportSlot& slot,
                int (&indices)[kFrameCount], std::string& error) {
    if (!(start >= 0.0) || !std::isfinite(start))
        return fail(error, "the start time must be 0 or more seconds");
    const double perSecond = static_cast<double>(rate.num) / static_cast<double>(rate.den);
    for (int k = 0; k < kFrameCount; ++k) {
        const double frame = start * perSecond + static_cast<double>(k * rate.num) /
                                                     static_cast<double>(slot.rate * rate.den);
        const double index = std::floor(frame + kBoundarySlack);
        if (index >= frameCount)
            return fail(error, tooShort(slot, start,
                                        "it has " + std::to_string(frameCount) + " frames (" +
                                            seconds(frameCount / perSecond) + ")"));
        indices[k] = static_cast<int>(index);
    }
    return true;
}

}  // namespace tarnel
