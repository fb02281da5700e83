#include "scenario/advengine/line_arena.h"

#include <algorithm>

namespace advengine {

namespace {

constexpr size_t kFirstBlock = size_t{16} << 10;
constexpr size_t kLargestBlock = size_t{1} << 20;

}  // namespace

void CLineArena::Use(const std::unique_ptr<std::byte[]>& block, size_t size)
{
  m_next = reinterpret_cast<uintptr_t>(block.get());
  m_end = m_next + size;
}

void* CLineArena::AllocateInNewBlock(size_t size, size_t align)
{
  // Blocks double up to the largest size; a piece larger than that gets a block of its own.
  const size_t grown = m_blocks.empty() ? kFirstBlock : std::min(m_blocks.back().size * 2, kLargestBlock);
  const size_t blockSize = std::max(grown, size + align);
  m_blocks.push_back({std::make_unique_for_overwrite<std::byte[]>(blockSize), blockSize});
  Use(m_blocks.back().bytes, blockSize);
  return Allocate(size, align);
}

void CLineArena::Release()
{
  if (m_blocks.empty()) return;
  m_blocks.resize(1);
  Use(m_blocks.front().bytes, m_blocks.front().size);
}

}  // namespace advengine
