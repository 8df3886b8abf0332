/*
 * Replaces the global operator new and delete with versions on malloc and free that tally calls
 * and requested bytes. Frees are not subtracted, so a test takes the difference of two readings
 * around the work it measures.
 */
#include "tests/allocations/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<size_t> g_bytes{0};

void* CountedAllocation(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(n, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure, so an empty request takes one
  // byte; g_bytes still counts it as 0.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return CountedAllocation(n); }
void* operator new[](std::size_t n) { return CountedAllocation(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kv::test {

long AllocationCount() { return g_allocations.load(); }
size_t AllocatedBytes() { return g_bytes.load(); }

}  // namespace kv::test
