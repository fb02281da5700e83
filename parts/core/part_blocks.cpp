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

// Before each block: the run it belongs to (null for a block taken alone) and, for the
// block's bytes that Give poisons, where they end; padded so that the block keeps the
// heap's alignment. Headers stay readable while their run lives.
struct SHeader {
  CPartBlocks::SRun* run;
  size_t end;
};
constexpr size_t kHeader = alignof(std::max_align_t);
static_assert(kHeader >= sizeof(SHeader));
// Runs double from 4 blocks up to this many.
constexpr size_t kMostRunBlocks = 64;

// Counted for tests; a run is made for many parts, so the atomic step costs nothing.
std::atomic<size_t> g_liveRuns{0};

SHeader& HeaderBefore(void* block) { return *reinterpret_cast<SHeader*>(static_cast<unsigned char*>(block) - kHeader); }

constexpr size_t RoomFor(size_t size) { return (kHeader + size + kHeader - 1) / kHeader * kHeader; }

}  // namespace

// A slot is the block's header and room, then (when the table keeps it) the header and
// room of the one beside it.
struct CPartBlocks::SRun {
  size_t blockRoom;
  size_t besideRoom;
  size_t count;
  size_t taken = 0;
  size_t live = 0;
  bool held = true;  // the table still takes blocks from it

  size_t Stride() const { return blockRoom + besideRoom; }
  unsigned char* Slot(size_t i) { return reinterpret_cast<unsigned char*>(this) + kHeader * 4 + i * Stride(); }
  static SRun* Make(size_t blockRoom, size_t besideRoom, size_t count)
  {
    static_assert(sizeof(SRun) <= kHeader * 4);
    void* memory = ::operator new(kHeader * 4 + (blockRoom + besideRoom) * count);
    g_liveRuns.fetch_add(1, std::memory_order_relaxed);
    SRun* run = new (memory) SRun{blockRoom, besideRoom, count};
    ASAN_POISON_MEMORY_REGION(run->Slot(0), run->Stride() * count);
    return run;
  }
  static void Free(SRun* run) noexcept
  {
    g_liveRuns.fetch_sub(1, std::memory_order_relaxed);
    ASAN_UNPOISON_MEMORY_REGION(run->Slot(0), run->Stride() * run->count);
    ::operator delete(run);
  }
  // Marks a piece of a slot as taken: its header readable and its room usable.
  unsigned char* Open(unsigned char* header, size_t room)
  {
    ASAN_UNPOISON_MEMORY_REGION(header, room);
    ++live;
    *reinterpret_cast<SHeader*>(header) = {this, room};
    return header + kHeader;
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
    SRun* run = SRun::Make(RoomFor(m_blockSize), m_besideSize ? RoomFor(m_besideSize) : 0, m_nextRunBlocks);
    if (m_nextRunBlocks < kMostRunBlocks) m_nextRunBlocks *= 2;
    if (m_run) {
      m_run->held = false;
      if (m_run->live == 0) SRun::Free(m_run);
    }
    m_run = run;
  }
  unsigned char* slot = m_run->Slot(m_run->taken++);
  if (m_run->besideRoom) {
    // The room beside is free while its header names no run.
    unsigned char* beside = slot + m_run->blockRoom;
    ASAN_UNPOISON_MEMORY_REGION(beside, kHeader);
    *reinterpret_cast<SHeader*>(beside) = {nullptr, 0};
  }
  return m_run->Open(slot, m_run->blockRoom);
}

void* CPartBlocks::TakeAlone(size_t size)
{
  auto* slot = static_cast<unsigned char*>(::operator new(kHeader + size));
  *reinterpret_cast<SHeader*>(slot) = {nullptr, 0};
  return slot + kHeader;
}

void* CPartBlocks::TakeBeside(void* block, size_t size)
{
  SRun* run = HeaderBefore(block).run;
  if (!run || RoomFor(size) > run->besideRoom) return TakeAlone(size);
  unsigned char* beside = static_cast<unsigned char*>(block) - kHeader + run->blockRoom;
  if (reinterpret_cast<SHeader*>(beside)->run) return TakeAlone(size);
  return run->Open(beside, run->besideRoom);
}

void CPartBlocks::Give(void* block) noexcept
{
  if (!block) return;
  const SHeader header = HeaderBefore(block);
  if (!header.run) {
    ::operator delete(static_cast<unsigned char*>(block) - kHeader);
    return;
  }
  ASAN_POISON_MEMORY_REGION(block, header.end - kHeader);
  if (--header.run->live == 0 && !header.run->held) SRun::Free(header.run);
}

size_t CPartBlocks::LiveRuns() { return g_liveRuns.load(std::memory_order_relaxed); }

}  // namespace parts::core
