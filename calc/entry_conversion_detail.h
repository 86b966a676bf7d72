#pragma once

// What entry_conversion.cpp shows its benchmark and fuzz target, and no
// other code.

#include <cstddef>

namespace kargomer::detail {

// ToDouble writes the plain form of a text of at most this many bytes,
// blanks around it aside, into a buffer on the stack, allocating nothing.
inline constexpr std::size_t kShortTextBytes = 64;

}  // namespace kargomer::detail
