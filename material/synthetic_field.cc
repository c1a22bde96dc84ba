#include <cstring>

#include "material/material.h"

namespace tarnel {

// The synthetic square moves 8 samples right and 4 rows down per frame, so the blocks it
// uncovers or newly covers are found at (-8, -4) in the previous frame. The ring marks them:
// top and bottom block rows r0 and r0 + 6 over columns c0 ... c0 + 7, and the sides at
// columns c0 and c0 + 6 in between.
void buildSyntheticField(MotionField& field) {
    std::memset(&field, 0, sizeof field);
    constexpr MotionVector kSquareMotion{-8, -4};
    for (int f = 1; f < kFrameCount; ++f) {
        const int r0 = 1 + (f - 1) / 2;
        const int c0 = f + 1;
        for (int c = c0; c <= c0 + 7; ++c) {
            field.vectors[f][r0][c] = kSquareMotion;
            field.vectors[f][r0 + 6][c] = kSquareMotion;
        }
        for (int r = r0 + 1; r <= r0 + 5; ++r) {
            field.vectors[f][r][c0] = kSquareMotion;
            field.vectors[f][r][c0 + 6] = kSquareMotion;
        }
    }
}

}  // namespace tarnel
