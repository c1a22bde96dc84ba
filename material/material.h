// Test material: the bank of pictures a control builds at construction (three source
// sequences, work pictures, two display buffers, labels) and the three motion-vector fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "material/display_buffer.h"
#include "motion/motion.h"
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

// The field of 25 frames stored one after another (width x height bytes each, no gaps), which
// tile into exactly the field's 44 x 36 blocks: width = 44 * blockSize, height = 36 * blockSize.
// Frame 0 is all zero. Returns what the 24 frame searches did.
SearchWork estimateSequenceMotion(const uint8_t* frames, int width, int height,
                                  const MotionSearch& search, MotionField& field);

// What a field gains over zero vectors on frames 1 ... 24, block by block.
struct FieldCost {
    uint64_t withVectors = 0;  // total SAD with the field's vectors
    uint64_t withZero = 0;     // total SAD with (0, 0) everywhere
    int32_t better = 0;        // blocks whose vector beats (0, 0)
    int32_t worse = 0;
    int32_t equal = 0;
};
// The field's vectors must keep every referenced block inside the plane.
FieldCost measureField(const uint8_t* frames, int width, int height, int blockSize,
                       const MotionField& field);

// The module's own carried data: ("CIF", "claire") and ("QCIF", "basket").
const ModuleData& carriedData();

// Sequence numbers, as the commands name them.
inline constexpr int kSyntheticSequence = 1;
inline constexpr int kCifSequence = 2;
inline constexpr int kQcifSequence = 3;

// Name of sequence 1..3 ("synthetic", "claire", "basket"), nullptr for any other number.
const char* sequenceName(int sequence);
// Frame rate of sequence 1..3 (25, 15, 30), 0 for any other number.
int32_t sequenceFrameRate(int sequence);

// Slots a sequence can be imported into: 2 (in place of "claire", 352 x 288) and 3 (in place
// of "basket", 176 x 144 in the window).
inline constexpr int kImportSlotCount = 2;

// An imported sequence's frames (converted into the canvas like the carried ones) and its
// field.
struct ImportedSequence {
    Picture frames[kFrameCount];
    MotionField field;
};

// The rules every consumer of a field relies on, for the field of sequence 2 or 3: frame 0
// all zero, components -16 ... 15 (2) or -8 ... 7 (3), every referenced block inside the
// canvas (2) or the window (3). On failure `error` names the first vector that breaks them.
bool checkSequenceField(int sequence, const MotionField& field, std::string& error);

class FrameBank {
public:
    // Builds the whole bank frame by frame, then the synthetic field. The data block is looked
    // up for every frame; one missing or too short for 25 frames sounds the tone (1000 Hz,
    // 500 ms) once for that sequence and leaves its frames at 0. Construction always completes.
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
    // Display buffer 0 or 1, nullptr for any other target.
    DisplayBuffer* displayBuffer(int target);

    // Sequence 2 or 3 becomes `frames` (25 frames of its size, 352 x 288 or 176 x 144 bytes
    // each, frame after frame) with `field` until another import or restore. False, with
    // `error`, and nothing changed for any other sequence, another number of bytes or a field
    // that breaks checkSequenceField.
    bool importSequence(int sequence, std::span<const uint8_t> frames, const MotionField& field,
                        std::string& error);
    // The carried sequences again in both slots.
    void restore();
    // True while sequence 2 or 3 is an imported one.
    bool imported(int sequence) const;

    Picture qcifFrames[kFrameCount];
    Picture cifFrames[kFrameCount];
    Picture syntheticFrames[kFrameCount];
    Picture workPictures[kFrameCount];
    // Each owned by this control (never shared between controls).
    DisplayBuffer displayBuffers[kDisplayBufferCount];
    FrameLabels frameLabels = {};
    MotionField syntheticField;

private:
    // The carried block of (type, name) when it holds all 25 frames of frameBytes; otherwise
    // nullptr, after sounding the tone once for that sequence.
    const uint8_t* frameData(const char* type, const char* name, size_t frameBytes,
                             bool& toneSounded);

    const ModuleData& data_;
    Tone& tone_;
    // Slot 2 at index 0, slot 3 at index 1; empty while the carried sequence is used.
    std::unique_ptr<ImportedSequence> imported_[kImportSlotCount];
    bool cifToneSounded_ = false;
    bool qcifToneSounded_ = false;
};

}  // namespace tarnel
