// The rules every motion field of a sequence keeps, and the check that a field keeps them.
#include "material/material.h"

namespace tarnel {
namespace {

// Sequences 1 and 2 are searched like claire's carried field, 3 like basket's.
constexpr FieldRules kCanvasRules{kCanvasWidth, kCanvasHeight, 0, 0, 8, 16};
// 44 columns and 36 rows of 4x4 blocks cover the window's 176 x 144 samples.
constexpr FieldRules kWindowRules{kWindowWidth, kWindowHeight, kWindowX, kWindowY, 4, 8};

}  // namespace

// The pointer refers to a constant, so it stays valid and callers need not copy the rules.
// Sequences 1 and 2 get the same object.
const FieldRules* fieldRules(int sequence) {
    if (sequence == kSyntheticSequence || sequence == kCifSequence) return &kCanvasRules;
    if (sequence == kQcifSequence) return &kWindowRules;
    return nullptr;
}

// Stops at the first offending vector in frame, row, column order; `error` is written only on
// failure.
bool checkSequenceField(int sequence, const MotionField& field, std::string& error) {
    const FieldRules* rules = fieldRules(sequence);
    if (!rules) {
        error = "no sequence " + std::to_string(sequence);
        return false;
    }
    for (int f = 0; f < kFrameCount; ++f)
        for (int r = 0; r < kBlockRows; ++r)
            for (int c = 0; c < kBlockCols; ++c) {
                const MotionVector v = field.vectors[f][r][c];
                // Position of the referenced block within the sequence's area, not the canvas; the
                // origin plays no part here.
                const int x = c * rules->blockSize + v.dx;
                const int y = r * rules->blockSize + v.dy;
                // The range is half open: 16 admits -16 to 15. The area limits bind as well: in
                // column 43 of 8x8 blocks, dx = 1 gives x = 345, and 345 + 8 exceeds 352. Frame 0
                // has no reference, so only (0, 0) passes there.
                const bool keeps = f == 0 ? v.dx == 0 && v.dy == 0
                                          : v.dx >= -rules->range && v.dx < rules->range &&
                                                v.dy >= -rules->range && v.dy < rules->range &&
                                                x >= 0 && y >= 0 &&
                                                x + rules->blockSize <= rules->width &&
                                                y + rules->blockSize <= rules->height;
                if (!keeps) {
                    error = "the field's vector (" + std::to_string(v.dx) + ", " +
                            std::to_string(v.dy) + ") of frame " + std::to_string(f) +
                            ", block row " + std::to_string(r) + ", column " + std::to_string(c) +
                            (f == 0 ? " is not zero" : " breaks the field's rules");
                    return false;
                }
            }
    return true;
}

}  // namespace tarnel
