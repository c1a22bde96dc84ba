// The two ways CountPictureVectors fills a tree, for the tests that hold them to one result.
// Internal to the statistics library.
#pragma once

#include "stats/stats.h"

namespace tarnel {

// One Add per sample position; the n components must have equal sizes.
int32_t countPictureVectorsReference(StatTree& tree, int32_t n, const Picture* const* components);
// One component: a direct histogram over the picture's value range, its distinct values then
// inserted middle first so the tree stays balanced. Same tree contents, items and entropy.
int32_t countPictureHistogram(StatTree& tree, const Picture& picture);

}  // namespace tarnel
