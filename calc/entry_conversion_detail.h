#pragma once

// What entry_conversion.cpp shows its own tests and fuzz target, and no other
// code: the general way of reading a number, which the quick one is held to.

#include <cstddef>
#include <string_view>

#include "calc/entry_conversion.h"

namespace kargomer::detail {

// ToDouble reads a text of at most this many bytes, blanks around it aside,
// in one pass into a buffer on the stack, allocating nothing.
inline constexpr std::size_t kShortTextBytes = 64;

// ToDouble the general way, for a text of any length: the grammar's parts are
// found first, then copied into a string in the form std::from_chars reads.
// Longer texts, and separators made of the characters of such a form, take
// it; for every other text the one pass must give the same value, bit for
// bit, or the same failure.
double ToDoubleGeneral(std::string_view text, const NumberFormat& format);

}  // namespace kargomer::detail
