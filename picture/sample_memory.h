// Zeroed sample memory for sets of pictures. Internal to the picture library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarnel {

// `count` samples, all 0, aligned to a cache line at least; released with the last owner.
std::shared_ptr<int16_t> zeroedSamples(size_t count);

}  // namespace tarnel
