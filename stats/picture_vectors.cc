// Histograms of pictures: one vector per sample position of n co-sited component pictures.
#include <algorithm>
#include <vector>

#include "stats/routes.h"

namespace tarnel {

namespace {

// Inserts values[lo..hi-1] (ascending) middle first: the tree comes out balanced whatever
// the picture. Depth of recursion is log2 of at most 65,536 values.
void addBalanced(StatTree& tree, const int32_t* values, const int32_t* counts, size_t lo,
                 size_t hi) {
    if (lo >= hi) return;
    const size_t mid = lo + (hi - lo) / 2;
    tree.AddCount(1, &values[mid], counts[mid]);
    addBalanced(tree, values, counts, lo, mid);
    addBalanced(tree, values, counts, mid + 1, hi);
}

}  // namespace

int32_t countPictureVectorsReference(StatTree& tree, int32_t n, const Picture* const* components) {
    tree.Init(n);
    std::vector<int32_t> vector(static_cast<size_t>(n));
    const Picture& first = *components[0];
    for (int32_t y = 0; y < first.height; ++y) {
        for (int32_t x = 0; x < first.width; ++x) {
            for (int32_t j = 0; j < n; ++j)
                vector[static_cast<size_t>(j)] = components[j]->rows[y][x];
            tree.Add(n, vector.data());
        }
    }
    return tree.Collect();
}

int32_t countPictureHistogram(StatTree& tree, const Picture& picture) {
    tree.Init(1);
    ValueHistogram histogram;
    countPictureValues(picture, histogram);
    std::vector<int32_t> values, counts;
    for (size_t k = 0; k < histogram.counts.size(); ++k) {
        if (histogram.counts[k] != 0) {
            values.push_back(histogram.low + static_cast<int32_t>(k));
            counts.push_back(histogram.counts[k]);
        }
    }
    addBalanced(tree, values.data(), counts.data(), 0, values.size());
    return tree.Collect();
}

int32_t CountPictureVectors(StatTree& tree, int32_t n, const Picture* const* components) {
    // Without a component there is no picture to take the sample positions from.
    if (n < 1) return 0;
    for (int32_t j = 1; j < n; ++j) {
        if (components[j - 1]->width != components[j]->width ||
            components[j - 1]->height != components[j]->height) {
            reportStatsDiagnostic("Difrent component size !");
            return 0;
        }
    }
    if (n == 1) return statsRoutes().countOneComponent(tree, *components[0]);
    return countPictureVectorsReference(tree, n, components);
}

}  // namespace tarnel
