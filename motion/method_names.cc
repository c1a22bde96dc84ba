// The search methods' names, as the command line, the module and the lab's results spell them.
#include "motion/motion.h"

namespace tarnel {
namespace {

struct MethodName {
    SearchMethod method;
    std::string_view name;
};
constexpr MethodName kMethodNames[] = {{SearchMethod::full, "full"},
                                       {SearchMethod::threeStep, "three-step"},
                                       {SearchMethod::diamond, "diamond"}};

}  // namespace

bool parseSearchMethod(std::string_view name, SearchMethod& method) {
    for (const MethodName& m : kMethodNames)
        if (m.name == name) {
            method = m.method;
            return true;
        }
    return false;
}

const char* searchMethodName(SearchMethod method) {
    for (const MethodName& m : kMethodNames)
        if (m.method == method) return m.name.data();
    return "";
}

}  // namespace tarnel
