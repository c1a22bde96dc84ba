// Test material: the source sequences shared by the controls of a module, the bank of pictures
// of a control (work pictures, two display buffers, labels) and the three motion-vector fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "material/display_buffer.h"
#include "material/sizes.h"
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
inline constexpr int kSequenceCount = 3;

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

// The rules the field of sequence 1..3 keeps, carried, imported or searched at run time:
// blocks of `blockSize` tile the sequence's area (the canvas for 1 and 2, basket's window for
// 3) in 44 x 36 blocks, components -range ... range-1, every referenced block inside the area,
// frame 0 all zero.
struct FieldRules {
    int width, height;     // of the area
    int originX, originY;  // of the area in the canvas
    int blockSize;         // 8 or 4
    int range;             // 16 or 8

    MotionSearch search(SearchMethod method) const { return {blockSize, range, method}; }
};
// The rules of sequence 1..3, nullptr for any other number.
const FieldRules* fieldRules(int sequence);

// Whether the field of sequence 1..3 keeps its rules. On failure `error` names the first
// vector that breaks them.
bool checkSequenceField(int sequence, const MotionField& field, std::string& error);

// The frames of the three sequences as pictures of the canvas, converted from one ModuleData,
// each sequence on its first use. The data block is looked up for every frame; one missing or
// too short for 25 frames leaves that sequence's frames at 0 and marks it failed. The frames
// are never written after their conversion.
struct CarriedLayout;

class SourceStore {
public:
    explicit SourceStore(const ModuleData& data) : data_(data) {}
    SourceStore(const SourceStore&) = delete;
    SourceStore& operator=(const SourceStore&) = delete;

    // Frames of sequence 1..3 (converted now on its first use), nullptr for any other number.
    Picture* frames(int sequence);
    // True once sequence 1..3 has been converted from a missing or short block.
    bool failed(int sequence) const;

private:
    // Sequence index s (0..2) from its carried block, frame by frame.
    void convertCarried(int s, const CarriedLayout& layout);
    void drawSynthetic();
    // The block of (type, name) when it holds all 25 frames of frameBytes, else nullptr.
    const uint8_t* frameData(const char* type, const char* name, size_t frameBytes) const;

    const ModuleData& data_;
    Picture frames_[kSequenceCount][kFrameCount];  // empty until converted
    bool converted_[kSequenceCount] = {};
    bool failed_[kSequenceCount] = {};
};

// The store of carriedData(): one copy of the carried frames serves every control of the module.
SourceStore& carriedSources();

class FrameBank {
public:
    // Builds nothing that a call does not need: the sources come from the store of `data` (the
    // module's shared one for carriedData(), else the bank's own) on first use, the work
    // pictures and display frames when first asked for.
    FrameBank(const ModuleData& data, Tone& tone);
    FrameBank(const FrameBank&) = delete;
    FrameBank& operator=(const FrameBank&) = delete;

    // Group of sequence 1..3, nullptr for any other number. The first use of a sequence whose
    // block is missing or short sounds the tone (1000 Hz, 500 ms) once for this bank; its frames
    // are 0. Never written: other banks may share them.
    Picture* sourceFrames(int sequence);
    // Field of sequence 1..3, nullptr for any other number.
    const MotionField* motionField(int sequence) const;
    // Display buffer 0 or 1 (its frames created and zeroed on the first call for it), nullptr
    // for any other target.
    DisplayBuffer* displayBuffer(int target);
    // Display buffer 0 or 1 without creating its frames: for its timing and position only.
    DisplayBuffer& displayState(int target) { return displayBuffers_[target]; }
    // W[0..24]: scratch of one mode run, which is all the modes use them for, so every bank
    // of the module shares them; created (and zeroed) on first use.
    Picture* workPictures();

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

    FrameLabels frameLabels = {};

private:
    SourceStore* sources_;
    std::unique_ptr<SourceStore> ownSources_;  // for data other than carriedData()
    Tone& tone_;
    // Slot 2 at index 0, slot 3 at index 1; empty while the carried sequence is used.
    std::unique_ptr<ImportedSequence> imported_[kImportSlotCount];
    bool toneSounded_[kSequenceCount] = {};
    // Each owned by this control (never shared between controls); frames empty until first
    // asked for.
    DisplayBuffer displayBuffers_[kDisplayBufferCount];
};

// The synthetic field, built once for the module.
const MotionField& syntheticField();

}  // namespace tarnel
