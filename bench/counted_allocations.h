#pragma once
// Counts every heap allocation of a benchmark program: including this header replaces the
// global operator new and delete (all forms go through malloc and free), and
// bench::Allocations() reads the count so far. Include it from the one source file of a
// benchmark program only.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<uint64_t> g_allocationCount{0};

// Allocations the process has made so far.
inline uint64_t Allocations() { return g_allocationCount.load(); }

inline void* CountedAllocation(std::size_t size)
{
  g_allocationCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}

// Kept out of line: inlined into the replaced deletes, the free would be seen as freeing what
// `new` returned.
[[gnu::noinline]] inline void ReleaseAllocation(void* p) noexcept { std::free(p); }

}  // namespace bench

void* operator new(std::size_t size)
{
  if (void* p = bench::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
  if (void* p = bench::CountedAllocation(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench::CountedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench::CountedAllocation(size); }
void operator delete(void* p) noexcept { bench::ReleaseAllocation(p); }
void operator delete[](void* p) noexcept { bench::ReleaseAllocation(p); }
void operator delete(void* p, std::size_t) noexcept { bench::ReleaseAllocation(p); }
void operator delete[](void* p, std::size_t) noexcept { bench::ReleaseAllocation(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench::ReleaseAllocation(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench::ReleaseAllocation(p); }
