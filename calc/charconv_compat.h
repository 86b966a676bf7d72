#pragma once

// std::from_chars and std::to_chars for doubles wherever the standard library
// has them, and the C library's correctly rounded strtod and snprintf in
// their place where it has not, giving the same results bit for bit:
//   libstdc++ (Debian's g++, mingw-w64)  both, and says so by the macro;
//   libc++ 14 and later                  to_chars only (Debian 13's emscripten);
//   libc++ 13                            neither (Debian 12's emscripten).

#include <charconv>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define KARGOMER_STD_DOUBLE_FROM_CHARS 1
#define KARGOMER_STD_DOUBLE_TO_CHARS 1
#elif defined(_LIBCPP_VERSION) && _LIBCPP_VERSION >= 14000
#define KARGOMER_STD_DOUBLE_FROM_CHARS 0
#define KARGOMER_STD_DOUBLE_TO_CHARS 1
#else
#define KARGOMER_STD_DOUBLE_FROM_CHARS 0
#define KARGOMER_STD_DOUBLE_TO_CHARS 0
#endif

// The stand-ins are as exact as the C library: musl's, emscripten's, is. Not
// every one is (older Windows runtimes round in their own way).
#if !(KARGOMER_STD_DOUBLE_FROM_CHARS && KARGOMER_STD_DOUBLE_TO_CHARS) && !defined(__EMSCRIPTEN__)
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
#if KARGOMER_STD_DOUBLE_FROM_CHARS
  return std::from_chars(first, last, value);
#else
  return fallback::FromChars(first, last, value);
#endif
}

inline std::to_chars_result ToFixedChars(char* first, char* last, double value) {
#if KARGOMER_STD_DOUBLE_TO_CHARS
  return std::to_chars(first, last, value, std::chars_format::fixed);
#else
  return fallback::ToFixedChars(first, last, value);
#endif
}

inline std::to_chars_result ToFixedChars(char* first, char* last, double value, int decimals) {
#if KARGOMER_STD_DOUBLE_TO_CHARS
  return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
#else
  return fallback::ToFixedChars(first, last, value, decimals);
#endif
}

}  // namespace kargomer::charconv
