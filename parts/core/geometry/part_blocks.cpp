#include "parts/core/geometry/part_blocks.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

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

using SHeader = CPartBlocks::SHeader;
constexpr size_t kHeader = CPartBlocks::kHeader;
static_assert(kHeader >= sizeof(SHeader));
// Runs double from 4 blocks up to this many.
constexpr size_t kMostRunBlocks = 64;

// Counted for tests; a run is made for many parts, so the atomic step costs nothing.
std::atomic<size_t> g_liveRuns{0};

// Emptied runs kept for new runs of the same size, up to this many bytes in all. A scene
// loaded again makes its parts while the old ones live and lets those go just after: given
// back to the heap, the old runs' pages went back to the system and the new scene's runs
// took fresh pages, faulted in one by one.
constexpr size_t kMostSpareBytes = size_t{32} << 20;

// Every block and every piece beside one starts a cache line, its header ending the line
// before: a part's fields then fall on the same lines in every block, and the hot ones a
// frame reads span as few lines as they can.
constexpr size_t kLine = 64;
constexpr std::align_val_t kRunAlignment{kLine};
static_assert(kLine % kHeader == 0);

// Never destroyed, since a static object may let its parts go after every destructor ran;
// locked, since tables on other threads may let runs go too.
class CSpareRuns {
public:
  static CSpareRuns& Get()
  {
    static CSpareRuns* spare = new CSpareRuns();
    return *spare;
  }

  void* Take(size_t size)
  {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (void* memory = Find(size)) return memory;
    }
    return ::operator new(size, kRunAlignment);
  }
  void Give(void* memory, size_t size) noexcept
  {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (Keep(memory, size)) return;
    }
    ::operator delete(memory, kRunAlignment);
  }

private:
  void* Find(size_t size)
  {
    auto& runs = m_runs;
    for (size_t i = runs.size(); i-- > 0;) {
      if (runs[i].first != size) continue;
      void* memory = runs[i].second;
      runs[i] = runs.back();
      runs.pop_back();
      m_bytes -= size;
      ASAN_UNPOISON_MEMORY_REGION(memory, size);
      return memory;
    }
    return nullptr;
  }
  bool Keep(void* memory, size_t size) noexcept
  {
    if (m_bytes + size > kMostSpareBytes) return false;
    try {
      m_runs.emplace_back(size, memory);
    } catch (...) {
      return false;
    }
    m_bytes += size;
    ASAN_POISON_MEMORY_REGION(memory, size);
    return true;
  }

  std::mutex m_mutex;
  std::vector<std::pair<size_t, void*>> m_runs;
  size_t m_bytes = 0;
};

SHeader& HeaderBefore(void* block) { return *reinterpret_cast<SHeader*>(static_cast<unsigned char*>(block) - kHeader); }

// A piece's header and object, up to the next piece's header.
constexpr size_t RoomFor(size_t size) { return (kHeader + size + kLine - 1) / kLine * kLine; }

}  // namespace

// A slot is the block's header and room, then the room beside it (when the table keeps
// one), where pieces are taken in turn, each after its own header. The run's fields take
// the line-aligned memory's first line up to the first slot's header.
struct CPartBlocks::SRun {
  size_t blockRoom;
  size_t besideRoom;
  size_t count;
  size_t taken = 0;
  size_t live = 0;
  bool held = true;  // the table still takes blocks from it

  size_t Stride() const { return blockRoom + besideRoom; }
  static constexpr size_t kFirstSlot = kLine - kHeader;
  unsigned char* Slot(size_t i) { return reinterpret_cast<unsigned char*>(this) + kFirstSlot + i * Stride(); }
  static SRun* Make(size_t blockRoom, size_t besideRoom, size_t count)
  {
    static_assert(sizeof(SRun) <= kFirstSlot);
    void* memory = CSpareRuns::Get().Take(kFirstSlot + (blockRoom + besideRoom) * count);
    g_liveRuns.fetch_add(1, std::memory_order_relaxed);
    SRun* run = new (memory) SRun{blockRoom, besideRoom, count};
    ASAN_POISON_MEMORY_REGION(run->Slot(0), run->Stride() * count);
    return run;
  }
  // Out of line: the gives that leave a run live (nearly all) then carry no freeing code
  // (every load of bench/parts_save_data.cpp makes a scene's parts and deletes the old).
  [[gnu::noinline]] static void Free(SRun* run) noexcept
  {
    g_liveRuns.fetch_sub(1, std::memory_order_relaxed);
    const size_t size = kFirstSlot + run->Stride() * run->count;
    ASAN_UNPOISON_MEMORY_REGION(run->Slot(0), run->Stride() * run->count);
    run->~SRun();
    CSpareRuns::Get().Give(run, size);
  }
  // Marks a piece of a slot as taken: its header readable and its room usable.
  unsigned char* Open(unsigned char* header, size_t room)
  {
    ASAN_UNPOISON_MEMORY_REGION(header, room);
    ++live;
    *reinterpret_cast<SHeader*>(header) = {this, static_cast<uint32_t>(room - kHeader), 0};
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
    SRun* run = SRun::Make(RoomFor(m_blockSize), (m_besideSize + kLine - 1) / kLine * kLine, m_nextRunBlocks);
    if (m_nextRunBlocks < kMostRunBlocks) m_nextRunBlocks *= 2;
    if (m_run) {
      m_run->held = false;
      if (m_run->live == 0) SRun::Free(m_run);
    }
    m_run = run;
  }
  return m_run->Open(m_run->Slot(m_run->taken++), m_run->blockRoom);
}

void* CPartBlocks::TakeAlone(size_t size)
{
  auto* slot = static_cast<unsigned char*>(::operator new(kHeader + size));
  *reinterpret_cast<SHeader*>(slot) = {nullptr, 0, 0};
  return slot + kHeader;
}

void* CPartBlocks::TakeBeside(void* block, size_t size)
{
  SHeader* header = block ? &HeaderBefore(block) : nullptr;
  SRun* run = header ? header->run : nullptr;
  const size_t room = RoomFor(size);
  if (!run || room > run->besideRoom - header->besideTaken) return TakeAlone(size);
  unsigned char* piece = static_cast<unsigned char*>(block) - kHeader + run->blockRoom + header->besideTaken;
  header->besideTaken += static_cast<uint32_t>(room);
  return run->Open(piece, room);
}

size_t CPartBlocks::RoomBeside(size_t size) { return RoomFor(size); }

void CPartBlocks::Give(void* block) noexcept
{
  if (!block) return;
  const SHeader header = HeaderBefore(block);
  if (!header.run) {
    ::operator delete(static_cast<unsigned char*>(block) - kHeader);
    return;
  }
  ASAN_POISON_MEMORY_REGION(block, header.room);
  if (--header.run->live == 0 && !header.run->held) SRun::Free(header.run);
}

void CPartBlocks::GiveBeside(void* piece) noexcept
{
  const SHeader header = HeaderBefore(piece);
  ASAN_POISON_MEMORY_REGION(piece, header.room);
  // The block beside which it lies holds the run.
  --header.run->live;
}

size_t CPartBlocks::LiveRuns() { return g_liveRuns.load(std::memory_order_relaxed); }

}  // namespace parts::core
