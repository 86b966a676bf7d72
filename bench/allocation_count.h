#pragma once

// Counts every operator new call of the process (the replaced global
// operator new lives in allocation_count.cpp).

#include <cstddef>

namespace kargomer::bench {

// operator new calls since the program started.
std::size_t AllocationCount();

}  // namespace kargomer::bench
