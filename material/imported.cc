// Sequences imported in place of the carried ones: the same canvas conversion, a field that
// keeps the rules the consumers rely on, and the carried material back on restore.
#include <algorithm>

#include "material/material.h"

namespace tarnel {
namespace {

// Lets a check set the message and return false in one statement.
bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

// All checks come before any change, and the new sequence is built aside, so a refused import
// leaves the slot as it was.
bool FrameBank::importSequence(int sequence, std::span<const uint8_t> frames,
                               const MotionField& field, std::string& error) {
    if (sequence != kCifSequence && sequence != kQcifSequence)
        return fail(error, "only sequences 2 and 3 can be imported");
    // Not null here, since only 2 and 3 get past the test above.
    const FieldRules* rules = fieldRules(sequence);
    const size_t frameBytes = static_cast<size_t>(rules->width) * rules->height;
    // The size must match exactly, because the copy below reads without further checks: 176 x 144
    // x 25 = 633,600 bytes for sequence 3.
    if (frames.size() != frameBytes * kFrameCount)
        return fail(error, "sequence " + std::to_string(sequence) + " takes " +
                               std::to_string(kFrameCount) + " frames of " +
                               std::to_string(rules->width) + "x" + std::to_string(rules->height) +
                               " bytes (" + std::to_string(frameBytes * kFrameCount) + "), not " +
                               std::to_string(frames.size()));
    if (!checkSequenceField(sequence, field, error)) return false;

    auto made = std::make_unique<ImportedSequence>();
    made->field = field;
    const uint8_t* src = frames.data();
    for (Picture& frame : made->frames) {
        frame.create(kCanvasWidth, kCanvasHeight);
        // The window covers only part of the canvas for sequence 3; the samples around it have to
        // be 0.
        frame.fill(0);
        // `src` is not reset between frames, so it runs straight on into the next one. Each byte
        // widens to a 16-bit sample of 0 to 255.
        for (int y = 0; y < rules->height; ++y, src += rules->width) {
            int16_t* row = frame.rows[rules->originY + y] + rules->originX;
            std::copy(src, src + rules->width, row);
        }
    }
    // Frees an earlier import in this slot, so frame and field pointers obtained from it are no
    // longer valid.
    imported_[sequence - kCifSequence] = std::move(made);
    return true;
}

void FrameBank::restore() {
    // Pointers into the imports end here too; the next request falls back to the carried material.
    for (auto& slot : imported_) slot.reset();
}

bool FrameBank::imported(int sequence) const {
    // The number is tested first because sequence 1 would index slot -1.
    return (sequence == kCifSequence || sequence == kQcifSequence) &&
           imported_[sequence - kCifSequence];
}

}  // namespace tarnel
