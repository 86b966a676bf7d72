#pragma once

// The double nearest to a decimal number, ties to even, as a correctly
// rounding strtod reads it, by exact decimal arithmetic: small, with no
// tables and no wider floating point, for the WebAssembly module, where
// the C library's strtod brings its long double arithmetic along.
#include <string_view>

namespace kargomer::charconv {

// text is "[-]digits[.digits][(e|E)[+|-]digits]" with a digit in the
// mantissa, nothing else; too large gives infinity, too small zero.
double DecimalToDouble(std::string_view text);

}  // namespace kargomer::charconv
