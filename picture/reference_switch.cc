#include <cstdlib>
#include <cstring>

#include "picture/picture.h"

namespace tarnel {

bool referenceKernelsOnly() {
    // Read once: the environment does not change under a running suite, and kernels ask often.
    static const bool only = [] {
        const char* value = std::getenv("TARNEL_REFERENCE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return only;
}

}  // namespace tarnel
