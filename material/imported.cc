// Sequences imported in place of the carried ones: the same canvas conversion, a field that
// keeps the rules the consumers rely on, and the carried material back on restore.
#include <algorithm>

#include "material/material.h"

namespace tarnel {
namespace {

// The block grid and search range of sequence 2 or 3, and the area its references stay in.
struct SlotRules {
    int width, height;  // of the frames as imported
    int originX, originY;
    int blockSize;
    int range;
};
constexpr SlotRules kCifRules{kCanvasWidth, kCanvasHeight, 0, 0, 8, 16};
constexpr SlotRules kQcifRules{kWindowWidth, kWindowHeight, kWindowX, kWindowY, 4, 8};

const SlotRules* slotRules(int sequence) {
    if (sequence == kCifSequence) return &kCifRules;
    if (sequence == kQcifSequence) return &kQcifRules;
    return nullptr;
}

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

}  // namespace

bool checkSequenceField(int sequence, const MotionField& field, std::string& error) {
    const SlotRules* rules = slotRules(sequence);
    if (!rules) return fail(error, "only sequences 2 and 3 can be imported");
    for (int f = 0; f < kFrameCount; ++f)
        for (int r = 0; r < kBlockRows; ++r)
            for (int c = 0; c < kBlockCols; ++c) {
                const MotionVector v = field.vectors[f][r][c];
                const int x = c * rules->blockSize + v.dx;
                const int y = r * rules->blockSize + v.dy;
                const bool keeps = f == 0 ? v.dx == 0 && v.dy == 0
                                          : v.dx >= -rules->range && v.dx < rules->range &&
                                                v.dy >= -rules->range && v.dy < rules->range &&
                                                x >= 0 && y >= 0 &&
                                                x + rules->blockSize <= rules->width &&
                                                y + rules->blockSize <= rules->height;
                if (!keeps)
                    return fail(error, "the field's vector (" + std::to_string(v.dx) + ", " +
                                           std::to_string(v.dy) + ") of frame " +
                                           std::to_string(f) + ", block row " + std::to_string(r) +
                                           ", column " + std::to_string(c) +
                                           (f == 0 ? " is not zero" : " breaks the field's rules"));
            }
    return true;
}

bool FrameBank::importSequence(int sequence, std::span<const uint8_t> frames,
                               const MotionField& field, std::string& error) {
    const SlotRules* rules = slotRules(sequence);
    if (!rules) return fail(error, "only sequences 2 and 3 can be imported");
    const size_t frameBytes = static_cast<size_t>(rules->width) * rules->height;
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
        frame.fill(0);
        for (int y = 0; y < rules->height; ++y, src += rules->width) {
            int16_t* row = frame.rows[rules->originY + y] + rules->originX;
            std::copy(src, src + rules->width, row);
        }
    }
    imported_[sequence - kCifSequence] = std::move(made);
    return true;
}

void FrameBank::restore() {
    for (auto& slot : imported_) slot.reset();
}

bool FrameBank::imported(int sequence) const {
    return (sequence == kCifSequence || sequence == kQcifSequence) &&
           imported_[sequence - kCifSequence];
}

}  // namespace tarnel
