// The statistics' routes: each count by its definition (the tree, the code table) or by a flat
// histogram, with the same results. Internal to the statistics library; the tests and the
// benchmarks hold the two sides to one result.
#pragma once

#include "kernels/route.h"
#include "stats/stats.h"

namespace tarnel {

struct StatsRoutes {
    // HuffmanBits::count: Σ code length × count of one picture's values.
    int32_t (HuffmanBits::*pictureBits)(const Picture& picture);
    // CountPictureVectors of one component: the tree filled from `picture` and collected;
    // returns itemCount. Same nodes, items, probabilities and entropy either way.
    int32_t (*countOneComponent)(StatTree& tree, const Picture& picture);
};

// Reference: HuffmanBits::withTable, one Add per sample. Fast: HuffmanBits::flat,
// countPictureHistogram.
extern const Route<StatsRoutes> kStatsRoutes;
// The side this run takes, chosen once by chooseRoute.
const StatsRoutes& statsRoutes();

// One Add per sample position; the n components must have equal sizes.
int32_t countPictureVectorsReference(StatTree& tree, int32_t n, const Picture* const* components);
// One component: a direct histogram over the picture's value range, its distinct values then
// inserted middle first so the tree stays balanced.
int32_t countPictureHistogram(StatTree& tree, const Picture& picture);

}  // namespace tarnel
