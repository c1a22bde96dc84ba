/*
 * Serves the embedded frames by type and name, and the two embedded fields directly. A lookup
 * needs an exact match of both strings and leaves `*block` untouched on a miss.
 */
#include <cstdint>

#include "material/embedded.h"
#include "material/material.h"

namespace tarnel {
namespace {

class CarriedData final : public ModuleData {
public:
    bool lookup(std::string_view type, std::string_view name, DataBlock* block) const override {
        if (type == "CIF" && name == "claire") {
            *block = embedded::claireFrames();
            return true;
        }
        if (type == "QCIF" && name == "basket") {
            *block = embedded::basketFrames();
            return true;
        }
        return false;
    }
};

}  // namespace

const MotionField& cifField() {
    return embedded::kClaireField;
}
const MotionField& qcifField() {
    return embedded::kBasketField;
}

const ModuleData& carriedData() {
    // One instance with a fixed address, which FrameBank compares to choose the shared store.
    static const CarriedData data;
    return data;
}

}  // namespace tarnel
