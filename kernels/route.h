// Routes: a layer's choice between its definition and a faster algorithm over the layer's own
// types (a tree against a flat histogram, whole-picture passes against a block-wise coder).
//
// The kernels below cannot name those types, so a layer declares its route table in a private
// header of its own: a struct of function pointers, held as a Route of two tables. The choice
// follows the kernel families' rule: the reference under TARNEL_REFERENCE=1, else the fast
// table. Both tables give the same results, bit for bit (tests/kernels checks each route).
#pragma once

#include "kernels/kernels.h"

namespace tarnel {

template <class Table>
struct Route {
    Table reference;  // the definition
    Table fast;       // the same results by another algorithm
};

// The side a run takes; a layer asks once and keeps the answer (`static const Table& chosen =
// chooseRoute(kRoutes)`). The switch is read once, so every route of a run takes the same side.
template <class Table>
const Table& chooseRoute(const Route<Table>& route) {
    return referenceKernelsOnly() ? route.reference : route.fast;
}

}  // namespace tarnel
