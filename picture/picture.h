// Picture: one plane of 16-bit signed samples, and the operations the coder builds on.
//
// The samples lie in one contiguous row-major block; rows[y] points at row y, so a sample is
// rows[y][x] and rows[0] is the start of the whole block. Pictures are created once and then
// referred to by pointer; content moves between them only through the operations below.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace tarnel {

class Picture {
public:
    Picture() = default;
    Picture(int16_t width, int16_t height) { create(width, height); }
    ~Picture() { destroy(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Allocates width x height samples, uninitialised. A non-positive dimension gives the
    // empty picture (width = height = 0, no rows). Releases any previous content first.
    void create(int16_t width, int16_t height);
    // Creates pictures[0 ... count-1], each width x height (both > 0) with every sample 0, in
    // one allocation they share until the last of them is released: fresh memory from the
    // system needs no clearing, and large pages are asked for where the system has them.
    static void createZeroedSet(Picture* pictures, int count, int16_t width, int16_t height);
    void destroy();
    bool empty() const { return rows == nullptr; }
    int32_t samples() const { return width * height; }
    int16_t* data() { return rows ? rows[0] : nullptr; }
    const int16_t* data() const { return rows ? rows[0] : nullptr; }

    // Whole-picture operations; each walks the block as one linear run.
    // assign copies this picture's sample count, but never reads past a smaller source.
    Picture& assign(const Picture& source);
    // As assign, with stores that bypass the cache: for a picture not read again soon.
    Picture& assignUncached(const Picture& source);
    Picture& fill(int16_t value);
    Picture& addConstant(int16_t value);      // saturating
    Picture& subtract(const Picture* other);  // saturating; absent or other size: no change

    // Each sample of the rectangle becomes the source sample (this picture's own when none)
    // clamped to [low, high]. The rectangle is clamped to both pictures.
    void clip(int16_t low, int16_t high, int16_t x, int16_t y, int16_t w, int16_t h,
              const Picture* source = nullptr);
    // A straight line of one value; the endpoint with the larger column (or, for steep lines,
    // the larger row) is not drawn; samples outside the picture are skipped.
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t value);

    // rows[0 ... height-1], owned by the picture (nullptr when empty).
    int16_t** rows = nullptr;
    int32_t width = 0;
    int32_t height = 0;

private:
    // Points the picture at width x height samples at `start`, which `owner` keeps alive.
    void adopt(std::shared_ptr<int16_t> owner, int16_t* start, int16_t width, int16_t height);

    std::shared_ptr<int16_t> samples_;  // this picture's block, or its share of a set's
    std::vector<int16_t*> rowTable_;
};

// One whole-sample motion vector, pointing from a block to its reference.
struct MotionVector {
    int32_t dx;
    int32_t dy;
};

// The blocks a frame's vectors apply to, cols x rows of them: block (bx, by) covers columns
// originX + size*bx ... + size-1 and rows originY + size*by ... + size-1.
struct BlockGrid {
    int size;
    int originX;
    int originY;
    int cols;
    int rows;
};

enum class Compensation { subtract, copy, add };

// For every block of the grid, in raster order with the next of its cols x rows vectors:
// destination block (-|=|+) reference block displaced by the vector, in wrapping 16-bit
// arithmetic. Reference positions outside the reference picture read its nearest edge sample.
// Destination samples outside the grid's area are untouched.
void motionCompensate(Picture& destination, const Picture& reference, const MotionVector* vectors,
                      const BlockGrid& grid, Compensation kind);

}  // namespace tarnel
