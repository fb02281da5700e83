#include "scenario/advengine/line_arena.h"

#include <algorithm>

namespace advengine {

namespace {

constexpr size_t kFirstBlock = size_t{16} << 10;
constexpr size_t kLargestBlock = size_t{1} << 20;
constexpr size_t kMostSpareBytes = size_t{16} << 20;

// The blocks arenas of this thread let go of. The pointer is plain so that an arena ended
// after the thread's own objects (a static one) finds no store instead of an ended one.
struct SSpareBlocks {
  std::vector<SArenaBlock> blocks;
  size_t bytes = 0;
};
thread_local SSpareBlocks* t_spare = nullptr;

struct SSpareOwner {
  ~SSpareOwner()
  {
    delete t_spare;
    t_spare = nullptr;
  }
};

SSpareBlocks& Spare()
{
  thread_local SSpareOwner owner;
  if (!t_spare) t_spare = new SSpareBlocks;
  return *t_spare;
}

// Keeps the block for a later arena when the store has room; else it is freed.
void GiveBack(SArenaBlock& block)
{
  if (!t_spare || t_spare->bytes + block.size > kMostSpareBytes) return;
  t_spare->bytes += block.size;
  t_spare->blocks.push_back(std::move(block));
}

}  // namespace

CLineArena::~CLineArena()
{
  for (SArenaBlock& block : m_blocks) GiveBack(block);
}

void CLineArena::Use(const SArenaBlock& block)
{
  m_next = reinterpret_cast<uintptr_t>(block.bytes.get());
  m_end = m_next + block.size;
}

void* CLineArena::AllocateInNewBlock(size_t size, size_t align)
{
  const size_t needed = size + align;
  // A kept block that is large enough, else a new one: blocks double up to the largest
  // size; a piece larger than that gets a block of its own.
  SSpareBlocks& spare = Spare();
  auto kept = std::find_if(spare.blocks.rbegin(), spare.blocks.rend(),
                           [needed](const SArenaBlock& b) { return b.size >= needed; });
  if (kept != spare.blocks.rend()) {
    spare.bytes -= kept->size;
    m_blocks.push_back(std::move(*kept));
    spare.blocks.erase(std::next(kept).base());
  } else {
    const size_t grown = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
    const size_t blockSize = std::max(grown, needed);
    m_blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(blockSize), blockSize});
  }
  Use(m_blocks.back());
  return Allocate(size, align);
}

void CLineArena::Release()
{
  if (m_blocks.empty()) return;
  for (size_t i = 1; i < m_blocks.size(); ++i) GiveBack(m_blocks[i]);
  m_blocks.resize(1);
  Use(m_blocks.front());
}

}  // namespace advengine
