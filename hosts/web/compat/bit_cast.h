// Debian's emscripten 3.1.6 ships a libc++ without std::bit_cast; its clang has the builtin
// that the standard function wraps. Forced into every C++ unit of the WebAssembly build.
#pragma once

#include <version>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
