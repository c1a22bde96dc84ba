// Which block transforms this build and this processor have, and which the pictures use.

#include "transform/dct_kernels.h"

#include "transform/transform.h"

namespace tarnel {

namespace {

struct KernelList {
    DctKernelInfo entries[3];
    int count = 0;
};

// Reference first, then the faster paths in order, so the last entry is the best one.
const KernelList& kernelList() {
    static const KernelList list = [] {
        KernelList l;
        l.entries[l.count++] = {"reference", forwardDctReference, inverseDctReference};
#if defined(TARNEL_DCT_X86)
        l.entries[l.count++] = {"sse2", forwardDctSse2, inverseDctSse2};
        if (__builtin_cpu_supports("avx2")) {
            l.entries[l.count++] = {"avx2", forwardDctAvx2, inverseDctAvx2};
        }
#endif
#if defined(TARNEL_DCT_WASM)
        l.entries[l.count++] = {"wasm-simd128", forwardDctWasm, inverseDctWasm};
#endif
        return l;
    }();
    return list;
}

const DctKernelInfo& chosenKernels() {
    static const DctKernelInfo& chosen = [&]() -> const DctKernelInfo& {
        const KernelList& l = kernelList();
        return referenceKernelsOnly() ? l.entries[0] : l.entries[l.count - 1];
    }();
    return chosen;
}

}  // namespace

DctBlockKernel forwardDctKernel() {
    return chosenKernels().forward;
}
DctBlockKernel inverseDctKernel() {
    return chosenKernels().inverse;
}

int availableDctKernels(const DctKernelInfo** list) {
    const KernelList& l = kernelList();
    *list = l.entries;
    return l.count;
}

}  // namespace tarnel
