// One entry of a code table: a vector with its code word.
#pragma once

#include <cstdint>

namespace tarnel {

struct VlcEntry {
    int32_t* vector;  // dimension components, owned by the table
    int32_t length;   // code length in bits
    int32_t code;     // code word in the low `length` bits, first bit sent is the highest
};

}  // namespace tarnel
