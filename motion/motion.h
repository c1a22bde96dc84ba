// Block motion estimation over 8-bit luminance planes of any size, and the sum of absolute
// differences it minimises. Used at run time on any frames and by the material generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernels/kernels.h"
#include "picture/picture.h"

namespace tarnel {

struct LumaPlane {
    const uint8_t* samples;
    int width;
    int height;
    ptrdiff_t stride;
};

// How the vectors are found. `full` tries every candidate and is exact; the other two start
// from the zero vector and follow the least cost through a pattern of candidates, trying far
// fewer of them but possibly stopping at a local minimum.
enum class SearchMethod {
    full,
    threeStep,  // the 8 neighbours at half the range, then at half that, ... down to 1
    diamond,    // the 8-point large diamond until its centre is best, then the 4-point small one
};

// The methods by the names users give them: "full", "three-step", "diamond".
bool parseSearchMethod(std::string_view name, SearchMethod& method);
const char* searchMethodName(SearchMethod method);

struct MotionSearch {
    int blockSize;  // 4 or 8
    int range;      // components -range ... range-1, 1 ... 16
    SearchMethod method = SearchMethod::full;
};

// What a search did: the candidate vectors it considered and the sums of absolute
// differences it computed for them (fewer for `full`, which rules out candidates whose window
// sums alone show they cannot win).
struct SearchWork {
    uint64_t candidates = 0;
    uint64_t evaluations = 0;

    SearchWork& operator+=(const SearchWork& other) {
        candidates += other.candidates;
        evaluations += other.evaluations;
        return *this;
    }
};

// Blocks of `blockSize` tile the plane from its top-left corner: width / blockSize columns by
// height / blockSize rows (a partial block at the right or bottom edge is not searched).
int searchBlockCols(const LumaPlane& plane, const MotionSearch& search);
int searchBlockRows(const LumaPlane& plane, const MotionSearch& search);

// The vectors of every block of `current` with respect to `reference` (same size), in raster
// order, searchBlockCols x searchBlockRows of them. Each vector keeps its referenced block
// inside the plane; of the candidates the method tries, it has the least sum of absolute
// differences, ties going to the shorter vector (dx*dx + dy*dy), then to the first in raster
// order of (dy, dx).
SearchWork estimateFrameMotion(const LumaPlane& current, const LumaPlane& reference,
                               const MotionSearch& search, MotionVector* vectors);

// The block difference the search minimises, for blocks of `size` (4 or 8).
SadKernel sadKernel(int size);

}  // namespace tarnel
