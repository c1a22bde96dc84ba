// The slots of every family, filled once from what this build and processor have, and the
// choice every operation runs.
#include <cstdlib>
#include <cstring>

#include "kernels/variants.h"

namespace tarnel {
namespace {

// Each family takes the last slot that fills it.
KernelSet best(const KernelSet* slots) {
    // Starting from the reference slot, which fills every family, leaves no null pointer in the
    // result. Families are chosen independently: with the SSE2 and AVX2 slots filled, dct comes
    // from AVX2, sad from SSE2 and quantizer from the portable slot.
    KernelSet chosen = slots[kSlotReference];
    for (int s = kSlotReference + 1; s < kSlotCount; ++s) {
        const KernelSet& k = slots[s];
        if (k.picture) chosen.picture = k.picture;
        if (k.grey) chosen.grey = k.grey;
        if (k.dct) chosen.dct = k.dct;
        if (k.quantizer) chosen.quantizer = k.quantizer;
        if (k.interQuantizer) chosen.interQuantizer = k.interQuantizer;
        if (k.deadZone) chosen.deadZone = k.deadZone;
        if (k.sad) chosen.sad = k.sad;
        if (k.huffman) chosen.huffman = k.huffman;
        if (k.histogram) chosen.histogram = k.histogram;
        if (k.blockError) chosen.blockError = k.blockError;
    }
    return chosen;
}

// A family that a slot lacks stays a null pointer, which is what best() tests.
struct Slots {
    KernelSet slot[kSlotCount] = {};
    KernelSet chosen = {};
};

const Slots& slots() {
    // Built on the first call, and once even if threads race to it. Only addresses of tables are
    // stored, so the initialization order of the files defining them does not matter here.
    static const Slots filled = [] {
        Slots s;
        // Filled by position, in the field order of KernelSet.
        s.slot[kSlotReference] = {
            &kPictureReference,        &kGreyReference,      &kDctReference, &kQuantizerReference,
            &kInterQuantizerReference, &kDeadZoneReference,  &kSadReference, &kHuffmanReference,
            &kHistogramReference,      &kBlockErrorReference};
        s.slot[kSlotPortable].quantizer = &kQuantizerPortable;
        s.slot[kSlotPortable].huffman = &kHuffmanPortable;
#if defined(TARNEL_KERNELS_SSE2)
        KernelSet& sse2 = s.slot[kSlotSse2];
        sse2.picture = &kPictureSse2;
        sse2.grey = &kGreySse2;
        sse2.interQuantizer = &kInterQuantizerSse2;
        sse2.deadZone = &kDeadZoneSse2;
        sse2.sad = &kSadSse2;
        sse2.histogram = &kHistogramSse2;
        sse2.blockError = &kBlockErrorSse2;
#endif
#if defined(TARNEL_KERNELS_X86)
        s.slot[kSlotSse2].dct = &kDctSse2;
        // Asked at run time; without AVX2 this slot stays empty and best() keeps the SSE2
        // transform.
        if (__builtin_cpu_supports("avx2")) s.slot[kSlotAvx2].dct = &kDctAvx2;
#endif
#if defined(TARNEL_KERNELS_WASM)
        s.slot[kSlotWasm].dct = &kDctWasm;
        s.slot[kSlotWasm].interQuantizer = &kInterQuantizerWasm;
        s.slot[kSlotWasm].blockError = &kBlockErrorWasm;
#endif
        // The switch affects only the choice: the other slots stay filled, so kernelSlot() can
        // still reach them.
        s.chosen = referenceKernelsOnly() ? s.slot[kSlotReference] : best(s.slot);
        return s;
    }();
    return filled;
}

}  // namespace

const char* kernelSlotName(int slot) {
    // Indexed by slot number, so the names must keep the order of the slot constants.
    static const char* const kNames[kSlotCount] = {"reference", "portable", "sse2", "avx2",
                                                   "wasm-simd128"};
    return slot >= 0 && slot < kSlotCount ? kNames[slot] : "";
}

const KernelSet& kernels() {
    return slots().chosen;
}

// The slot must lie in 0..kSlotCount - 1, and families it lacks are null in the result.
const KernelSet& kernelSlot(int slot) {
    return slots().slot[slot];
}

#if defined(TARNEL_KERNELS_WASM)
// Compares table addresses, so it is true only if all three families chose WebAssembly, and false
// under TARNEL_REFERENCE=1.
bool wasmBlockKernelsChosen() {
    const KernelSet& chosen = kernels();
    return chosen.dct == &kDctWasm && chosen.interQuantizer == &kInterQuantizerWasm &&
           chosen.blockError == &kBlockErrorWasm;
}
#endif

bool referenceKernelsOnly() {
    // Read once: the environment does not change under a running suite, and kernels ask often.
    static const bool only = [] {
        const char* value = std::getenv("TARNEL_REFERENCE");
        // Only the exact text "1" turns the switch on; unset, "0" or "true" leave it off.
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return only;
}

}  // namespace tarnel
