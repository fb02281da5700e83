#include "parts/core/part_blocks.h"

#include <atomic>
#include <new>

#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace parts::core {

namespace {

// Before each block: the run it belongs to (null for a block taken alone), padded so that
// the block keeps the heap's alignment.
constexpr size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(void*));
// Runs double from 4 blocks up to this many.
constexpr size_t kMostRunBlocks = 64;

// Counted for tests; a run is made for many parts, so the atomic step costs nothing.
std::atomic<size_t> g_liveRuns{0};

}  // namespace

struct CPartBlocks::SRun {
  size_t stride;
  size_t count;
  size_t taken = 0;
  size_t live = 0;
  bool held = true;  // the table still takes blocks from it

  unsigned char* Slot(size_t i) { return reinterpret_cast<unsigned char*>(this) + kHeader * 4 + i * stride; }
  static SRun* Make(size_t stride, size_t count)
  {
    static_assert(sizeof(SRun) <= kHeader * 4);
    void* memory = ::operator new(kHeader * 4 + stride * count);
    g_liveRuns.fetch_add(1, std::memory_order_relaxed);
    SRun* run = new (memory) SRun{stride, count};
    ASAN_POISON_MEMORY_REGION(run->Slot(0), stride * count);
    return run;
  }
  static void Free(SRun* run) noexcept
  {
    g_liveRuns.fetch_sub(1, std::memory_order_relaxed);
    ASAN_UNPOISON_MEMORY_REGION(run->Slot(0), run->stride * run->count);
    ::operator delete(run);
  }
};

CPartBlocks::~CPartBlocks()
{
  if (!m_run) return;
  m_run->held = false;
  if (m_run->live == 0) SRun::Free(m_run);
}

void* CPartBlocks::Take(size_t size)
{
  if (size != m_blockSize) return TakeAlone(size);
  if (!m_run || m_run->taken == m_run->count) {
    const size_t stride = (kHeader + m_blockSize + kHeader - 1) / kHeader * kHeader;
    SRun* run = SRun::Make(stride, m_nextRunBlocks);
    if (m_nextRunBlocks < kMostRunBlocks) m_nextRunBlocks *= 2;
    if (m_run) {
      m_run->held = false;
      if (m_run->live == 0) SRun::Free(m_run);
    }
    m_run = run;
  }
  unsigned char* slot = m_run->Slot(m_run->taken++);
  ++m_run->live;
  ASAN_UNPOISON_MEMORY_REGION(slot, m_run->stride);
  *reinterpret_cast<SRun**>(slot) = m_run;
  return slot + kHeader;
}

void* CPartBlocks::TakeAlone(size_t size)
{
  auto* slot = static_cast<unsigned char*>(::operator new(kHeader + size));
  *reinterpret_cast<SRun**>(slot) = nullptr;
  return slot + kHeader;
}

void CPartBlocks::Give(void* block) noexcept
{
  if (!block) return;
  unsigned char* slot = static_cast<unsigned char*>(block) - kHeader;
  SRun* run = *reinterpret_cast<SRun**>(slot);
  if (!run) {
    ::operator delete(slot);
    return;
  }
  ASAN_POISON_MEMORY_REGION(slot, run->stride);
  if (--run->live == 0 && !run->held) SRun::Free(run);
}

size_t CPartBlocks::LiveRuns() { return g_liveRuns.load(std::memory_order_relaxed); }

}  // namespace parts::core
