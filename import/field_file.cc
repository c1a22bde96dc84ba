// Writing a field as the carried tables are stored, whatever the host's byte order.
#include "import/import.h"

namespace tarnel {

std::vector<uint8_t> writeField(const MotionField& field) {
    std::vector<uint8_t> bytes;
    bytes.reserve(sizeof field);
    auto put = [&](int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(u >> shift));
    };
    for (const auto& frame : field.vectors)
        for (const auto& row : frame)
            for (const MotionVector v : row) {
                put(v.dx);
                put(v.dy);
            }
    return bytes;
}

}  // namespace tarnel
