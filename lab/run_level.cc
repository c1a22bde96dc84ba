/*
 * Turns blocks of levels into run-level events and prices them with a Huffman code built from
 * those same events. code() gathers the events of a whole frame, builds the code and keeps its
 * lengths sorted by key; blockBits() derives the events of one block again and looks their lengths
 * up, so it depends on an earlier code() call. Both go through blockEvents, which keeps their keys
 * alike.
 */
#include "lab/run_level.h"

#include <algorithm>

namespace tarnel::lab {

const int kZigZag[kDctBlockSamples] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// Levels 5, 0, 0, -1 in zig-zag order, then zeros, give (0, 5, 0) and (2, -1, 1); the trailing
// zeros make no event.
int blockEvents(const int16_t* levels, RunLevelEvent* events) {
    int count = 0;
    int32_t run = 0;
    for (int k = 0; k < kDctBlockSamples; ++k) {
        const int16_t level = levels[kZigZag[k]];
        if (level == 0) {
            ++run;
            continue;
        }
        events[count++] = {run, level, 0};
        run = 0;
    }
    // Which level is the last is known only after the whole scan. The test keeps a block of zeros
    // from writing before the array.
    if (count > 0) events[count - 1].last = 1;
    return count;
}

int32_t RunLevelCode::code(const int16_t* levels, int blocks) {
    RunLevelEvent events[kDctBlockSamples];
    tree_.Init(3);
    int64_t eventCount = 0;
    for (int b = 0; b < blocks; ++b) {
        const int n = blockEvents(levels + b * kDctBlockSamples, events);
        for (int e = 0; e < n; ++e) {
            const int32_t v[3] = {events[e].run, events[e].level, events[e].last};
            tree_.Add(3, v);
        }
        eventCount += n;
    }
    // Cleared ahead of the early return, so that blockBits() finds no lengths of an earlier frame
    // after a frame of zeros.
    lengths_.clear();
    int32_t bits = blocks * kCodedBlockFlagBits;
    if (eventCount == 0) return bits;  // nothing to build a code for
    tree_.Collect();
    table_.Create(tree_);
    for (int32_t e = 0; e < table_.entryCount; ++e) {
        const int32_t* v = table_.entries[e].vector;
        lengths_.push_back({Key{v[0], v[1], v[2]}, table_.entries[e].length});
    }
    // Both the merge below and the binary search in blockBits() rely on this order.
    std::sort(lengths_.begin(), lengths_.end());
    // Items are the distinct events with their counts, in the same ascending order.
    size_t next = 0;
    // `next` moves on only at a match, so an item without a length adds nothing. Lengths 1, 2, 2
    // with counts 5, 2, 1 add 5 + 4 + 2 = 11 bits to the flags.
    for (int32_t k = 0; k < tree_.itemCount && next < lengths_.size(); ++k) {
        const int32_t* v = tree_.items[k].vector;
        if (lengths_[next].first == Key{v[0], v[1], v[2]})
            bits += lengths_[next++].second * tree_.items[k].count;
    }
    return bits;
}

int32_t RunLevelCode::blockBits(const int16_t* levels) const {
    RunLevelEvent events[kDctBlockSamples];
    const int n = blockEvents(levels, events);
    int32_t bits = kCodedBlockFlagBits;
    for (int e = 0; e < n; ++e) {
        const Key key{events[e].run, events[e].level, events[e].last};
        const auto it = std::lower_bound(
            lengths_.begin(), lengths_.end(), key,
            [](const std::pair<Key, int32_t>& a, const Key& k) { return a.first < k; });
        // An event the last code did not contain adds no bits.
        if (it != lengths_.end() && it->first == key) bits += it->second;
    }
    return bits;
}

}  // namespace tarnel::lab
