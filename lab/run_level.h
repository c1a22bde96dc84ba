// The run-level estimate: the levels of each 8x8 block in zig-zag order as (run, level, last)
// events, coded with a Huffman code built for the frame's events, plus a one-bit coded-block
// flag per block. Internal to the lab.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/block_size.h"
#include "stats/stats.h"

namespace tarnel::lab {

// kZigZag[k]: the row-major position of the k-th coefficient in zig-zag order.
extern const int kZigZag[kDctBlockSamples];

// run: zeros before the level since the previous non-zero level (or the block's start);
// last: 1 for the block's final non-zero level.
struct RunLevelEvent {
    int32_t run;
    int32_t level;
    int32_t last;
};

// The events of one block's 64 signed levels (row-major) into events[0..63]; returns their
// number, 0 for a block of zeros.
int blockEvents(const int16_t* levels, RunLevelEvent* events);

inline constexpr int32_t kCodedBlockFlagBits = 1;

class RunLevelCode {
public:
    // Counts the events of `blocks` blocks (64 levels each) and builds their code. Returns the
    // frame's bits: a flag per block plus Σ code length × count over the distinct events (a
    // frame of one distinct event codes it in 0 bits, as the Huffman estimate does).
    int32_t code(const int16_t* levels, int blocks);
    // Bits of one block under the last code: its flag and the lengths of its events.
    int32_t blockBits(const int16_t* levels) const;

private:
    using Key = std::array<int32_t, 3>;
    StatTree tree_;
    VlcTable table_;
    std::vector<std::pair<Key, int32_t>> lengths_;  // ascending keys, with their code lengths
};

}  // namespace tarnel::lab
