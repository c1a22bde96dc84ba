// The readers' one way of giving up: the message for the user, and false.
#pragma once

#include <string>

#include "import/import.h"

namespace tarnel {

inline bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// "the clip is too short: 25 frames at R fps from S s need T s, " followed by `has`.
std::string tooShort(const ImportSlot& slot, double start, const std::string& has);

}  // namespace tarnel
