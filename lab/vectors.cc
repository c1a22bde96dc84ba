// Fields searched at run time on a sequence's source frames, by the rules of its carried field.
#include "lab/lab.h"

namespace tarnel::lab {

std::unique_ptr<MotionField> searchField(const Sequence& sequence, SearchMethod method) {
    const FieldRules& rules = *fieldRules(sequence.number);
    const size_t frameBytes = size_t(rules.width) * rules.height;
    std::vector<uint8_t> samples(frameBytes * kFrameCount);
    uint8_t* out = samples.data();
    for (int f = 0; f < kFrameCount; ++f)
        for (int y = 0; y < rules.height; ++y) {
            // Source frames hold 0...255.
            const int16_t* row = sequence.frames[f].rows[rules.originY + y] + rules.originX;
            for (int x = 0; x < rules.width; ++x) *out++ = static_cast<uint8_t>(row[x]);
        }
    auto field = std::make_unique<MotionField>();
    estimateSequenceMotion(samples.data(), rules.width, rules.height, rules.search(method), *field);
    return field;
}

}  // namespace tarnel::lab
