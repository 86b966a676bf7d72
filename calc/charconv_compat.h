#pragma once

// std::from_chars and std::to_chars for doubles in the native builds, and in
// their place in the WebAssembly ones a reading of our own
// (decimal_to_double.h) and the C library's correctly rounded snprintf,
// giving the same results bit for bit. WebAssembly takes these even where
// libc++ has the standard calls (to_chars from libc++ 14, Debian 13's
// emscripten): its to_chars for doubles brings over 100 KB of tables into the
// module, which musl's printf does without; musl's strtod brings its long
// double arithmetic, a quarter of the module.
#include <charconv>

#if defined(__EMSCRIPTEN__)
#define KARGOMER_STD_DOUBLE_CHARCONV 0
#elif defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define KARGOMER_STD_DOUBLE_CHARCONV 1  // libstdc++: Debian's g++, mingw-w64
#else
// The stand-ins are as exact as the C library: musl's, emscripten's, is. Not
// every one is (older Windows runtimes round in their own way).
#error "std::from_chars or std::to_chars for double is missing, and this C library is not known to stand in"
#endif

namespace kargomer::charconv {

// The stand-ins, built everywhere so that the native tests hold them to the
// standard calls.
namespace fallback {

// std::from_chars(first, last, value) in the general format.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// std::to_chars(first, last, value, std::chars_format::fixed): the fewest
// decimals that read back as the value.
std::to_chars_result ToFixedChars(char* first, char* last, double value);

// std::to_chars(first, last, value, std::chars_format::fixed, decimals).
std::to_chars_result ToFixedChars(char* first, char* last, double value, int decimals);

}  // namespace fallback

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
#if KARGOMER_STD_DOUBLE_CHARCONV
  return std::from_chars(first, last, value);
#else
  return fallback::FromChars(first, last, value);
#endif
}

inline std::to_chars_result ToFixedChars(char* first, char* last, double value) {
#if KARGOMER_STD_DOUBLE_CHARCONV
  return std::to_chars(first, last, value, std::chars_format::fixed);
#else
  return fallback::ToFixedChars(first, last, value);
#endif
}

inline std::to_chars_result ToFixedChars(char* first, char* last, double value, int decimals) {
#if KARGOMER_STD_DOUBLE_CHARCONV
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
  return fallback::ToFixedChars(first, last, value, decimals);
#endif
}

}  // namespace kargomer::charconv
