#include "bench/allocation_count.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Kept in a file of their own: where the compiler sees these beside the
// code that allocates, it takes malloc and free for a mismatched pair.
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(std::max<std::size_t>(size, 1))) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { std::free(block); }

namespace kargomer::bench {

std::size_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

}  // namespace kargomer::bench
