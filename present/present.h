// Presentation: a picture of a display buffer turned into a grey screen image and drawn at the
// control's top-left corner with its label, and stepping or playing a display buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "material/display_buffer.h"
#include "platform/palette.h"
#include "platform/platform.h"

namespace tarnel {

// What presentation reads of the control's request state.
struct PresentState {
    bool windowed;    // the frames show through the window conversion
    bool showLabels;  // each frame's label is drawn over it
};

// Play "how" values.
inline constexpr int16_t kPlayAll = 0;
inline constexpr int16_t kPlayNext = 1;
inline constexpr int16_t kPlayPrevious = -1;
inline constexpr int16_t kPlayLast = 100;
inline constexpr int16_t kPlayFirst = -100;

// True for the five play "how" values; any other plays nothing.
constexpr bool isPlayHow(int16_t how) {
    return how == kPlayAll || how == kPlayNext || how == kPlayPrevious || how == kPlayLast ||
           how == kPlayFirst;
}

// Frames first .. first + count - 1 of a buffer, presented in that order.
struct PresentedFrames {
    int32_t first = 0;
    int32_t count = 0;  // 0: nothing presented
};

// Low 8 bits of every sample as grey B, G, R, 0; one linear pass, no clipping.
void convertCanvas(const Picture& picture, uint8_t* image);
// Background RGB(251, 238, 206) everywhere, then the 176x144 window converted as above.
void convertWindow(const Picture& picture, uint8_t* image);

class Presenter {
public:
    Presenter();  // allocates the presentation bitmap (kImageBytes), once

    // Draws picture `index` of `buffer` with label `index` (nothing when there is no buffer).
    void presentFrame(Surface& surface, const DisplayBuffer* buffer, const FrameLabels& labels,
                      const PresentState& state, int index);
    // Carries out a play request on `buffer` (nothing when there is none): play all at `rate`
    // frames per second (waiting 1000 / rate ms before each frame), next, previous, first, last.
    // Returns the frames it presented.
    PresentedFrames play(Surface& surface, Clock& clock, DisplayBuffer* buffer,
                         const FrameLabels& labels, const PresentState& state, int32_t rate,
                         int16_t how);

    const uint8_t* bitmap() const { return bitmap_.get(); }

private:
    std::unique_ptr<uint8_t[]> bitmap_;
};

}  // namespace tarnel
