// The command-line host's call parser on arbitrary text: a call it accepts names a method with
// exactly its arguments, each integer the decimal value written, each text what follows the
// first space; a call it refuses gets a message naming the call.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_control.h"
#include "hosts/cli/cli.h"

using namespace tarnel;
using namespace tarnel::cli;

namespace {

bool blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Call call;
    call.where = "call 1";
    call.text.assign(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (!parseCall(call, error)) {
        FUZZ_CHECK(error.rfind("call 1 '", 0) == 0);
        return 0;
    }
    const std::string& t = call.text;
    const size_t nameEnd =
        std::min(t.size(), size_t(std::find_if(t.begin(), t.end(), blank) - t.begin()));
    const std::string name = t.substr(0, nameEnd);
    if (!call.method) {
        FUZZ_CHECK(name == "paint" && call.args.empty());
        return 0;
    }
    FUZZ_CHECK(call.method->name == name);
    FUZZ_CHECK(call.args.size() == call.method->args.size());
    if (call.method->args.size() == 1 && call.method->args[0].type == ArgType::text) {
        FUZZ_CHECK(call.args[0].text == textFromUtf8(t.substr(nameEnd + 1)));
        return 0;
    }
    // Integer arguments: the blank-separated words after the name, each exactly its value.
    size_t pos = nameEnd;
    for (const Argument& a : call.args) {
        while (pos < t.size() && blank(t[pos])) ++pos;
        size_t end = pos;
        while (end < t.size() && !blank(t[end])) ++end;
        const std::string word = t.substr(pos, end - pos);
        char* stop = nullptr;
        const long value = std::strtol(word.c_str(), &stop, 10);
        FUZZ_CHECK(!word.empty() && *stop == '\0' && value == a.number);
        FUZZ_CHECK(word.find_first_not_of("+-0123456789") == std::string::npos);
        pos = end;
    }
    return 0;
}
