/*
 * Binds each count's reference and fast implementations into one table, wrapping the n-component
 * reference count to fit a one-picture pointer; the first statsRoutes call fixes the choice.
 */
#include "stats/routes.h"

namespace tarnel {

namespace {

int32_t countOneComponentReference(StatTree& tree, const Picture& picture) {
    const Picture* components[1] = {&picture};
    return countPictureVectorsReference(tree, 1, components);
}

}  // namespace

const Route<StatsRoutes> kStatsRoutes = {
    {&HuffmanBits::withTable, countOneComponentReference},
    {&HuffmanBits::flat, countPictureHistogram},
};

const StatsRoutes& statsRoutes() {
    static const StatsRoutes& chosen = chooseRoute(kStatsRoutes);
    return chosen;
}

}  // namespace tarnel
