// What a kovCommand text selects, read by the control's own grammar, for a page that wants to
// say so before it sends the text. Nothing here touches a control.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "control/control.h"

namespace tarnel {
namespace {

// Bits of the first word of a reading.
enum ReadingFlag : int32_t {
    kHasBuffer = 1,
    kHasSequence = 2,
    kHasStep = 4,
    kRequestsMode = 8,
    kTakesStep = 16,
};

// Words of a reading: flags, buffer, mode, sequence, step, then (address, length) of the
// mode word, the argument and the ignored word, each 8-bit text.
constexpr int kReadingWords = 11;

struct Reading {
    KovCommandReading fields;
    int32_t words[kReadingWords] = {};
};

int32_t address(const std::string& text) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(text.data()));
}

}  // namespace
}  // namespace tarnel

using namespace tarnel;

extern "C" {

// Reads the UTF-8 text at `utf8` (`length` bytes) as kovCommand would. The words and the texts
// they point at stay valid until the next call.
EMSCRIPTEN_KEEPALIVE const int32_t* tarnel_read_command(const char* utf8, int32_t length) {
    static Reading reading;
    KovCommandReading& r = reading.fields;
    r = readKovCommand(textFromUtf8(std::string_view(utf8, length)));
    const int32_t flags = (r.buffer ? kHasBuffer : 0) | (r.sequence ? kHasSequence : 0) |
                          (r.step ? kHasStep : 0) | (r.requestsMode ? kRequestsMode : 0) |
                          (r.takesStep ? kTakesStep : 0);
    const int32_t words[kReadingWords] = {
        flags,
        r.buffer.value_or(0),
        r.mode,
        r.sequence.value_or(0),
        r.step.value_or(0),
        address(r.word),
        static_cast<int32_t>(r.word.size()),
        address(r.argument),
        static_cast<int32_t>(r.argument.size()),
        address(r.ignored),
        static_cast<int32_t>(r.ignored.size()),
    };
    std::copy(std::begin(words), std::end(words), reading.words);
    return reading.words;
}

}  // extern "C"
