// Test material: the bank of pictures a control builds at construction (three source
// sequences, work pictures, two display buffers, play positions, labels, frame rates) and the
// three motion-vector fields.
#pragma once

#include <cstdint>

#include "picture/picture.h"
#include "platform/platform.h"

namespace tarnel {

// 25 frames x 36 block rows x 44 block columns of (dx, dy), the layout of the carried tables
// (little-endian 32-bit pairs, no header): vector (f, r, c) at byte f*12,672 + r*352 + c*8.
struct MotionField {
    MotionVector vectors[kFrameCount][kBlockRows][kBlockCols];

    const MotionVector* frame(int f) const { return &vectors[f][0][0]; }
};
static_assert(sizeof(MotionField) == 316800);

// The carried fields of "claire" (8x8 blocks over the canvas) and "basket" (4x4 blocks over
// the window), constant for the life of the module.
const MotionField& cifField();
const MotionField& qcifField();

// The synthetic field: (0, 0) everywhere except the ring of 26 vectors (-8, -4) that follows
// the moving square in frames 1..24.
void buildSyntheticField(MotionField& field);

// The module's own carried data: ("CIF", "claire") and ("QCIF", "basket").
const ModuleData& carriedData();

// Sequence numbers, as the commands name them.
inline constexpr int kSyntheticSequence = 1;
inline constexpr int kCifSequence = 2;
inline constexpr int kQcifSequence = 3;

// Frame rate of sequence 1..3 (25, 15, 30), 0 for any other number.
int32_t sequenceFrameRate(int sequence);

struct BufferTiming {
    int32_t frameCount = kFrameCount;  // frames a set-sequence request copies
    int32_t frameRate = 25;            // playback speed, frames per second
};

inline constexpr int kLabelBytes = 256;  // 255 characters and a terminating zero

class FrameBank {
public:
    // Builds the whole bank frame by frame, then the synthetic field. A missing or short data
    // block sounds the tone (1000 Hz, 500 ms) and leaves that sequence's frames at 0.
    FrameBank(const ModuleData& data, Tone& tone);
    FrameBank(const FrameBank&) = delete;
    FrameBank& operator=(const FrameBank&) = delete;

    void loadCifFrame(int i);
    void loadQcifFrame(int i);
    void makeSyntheticFrame(int i);

    // Group of sequence 1..3, nullptr for any other number.
    Picture* sourceFrames(int sequence);
    // Field of sequence 1..3, nullptr for any other number.
    const MotionField* motionField(int sequence) const;
    // displayBuffer0 / displayBuffer1 for target 0 / 1, nullptr otherwise.
    Picture* displayBuffer(int target);

    Picture qcifFrames[kFrameCount];
    Picture cifFrames[kFrameCount];
    Picture syntheticFrames[kFrameCount];
    Picture workPictures[kFrameCount];
    Picture displayBuffer0[kFrameCount];
    Picture displayBuffer1[kFrameCount];
    int32_t playPosition[2] = {0, 0};
    char frameLabels[kFrameCount][kLabelBytes] = {};
    // One record per display buffer, owned by this control.
    BufferTiming timing[2];
    MotionField syntheticField;

private:
    const ModuleData& data_;
    Tone& tone_;
};

}  // namespace tarnel
