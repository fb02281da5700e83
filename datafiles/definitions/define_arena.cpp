#include "datafiles/definitions/define_arena.h"

#include "platform/system/large_blocks.h"
#include "platform/system/spare_blocks.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace exfile {

namespace {

// Large blocks of arenas gone, kept for the next load: the standard blocks, and the blocks
// of their own that large pieces had (a reload asks for the same sizes again). Given back,
// they go back to the system, and the next load faults every page in again; a reload makes
// about as much as the last load did. Never destroyed: arenas may go after static
// destructors have run.
platform::system::CSpareBlocks& SpareStandardBlocks()
{
  static auto* spare = new platform::system::CSpareBlocks(64 * CDefineArena::kBlockBytes);
  return *spare;
}

// Blocks of their own, of any size, kept up to this many bytes in all.
platform::system::CSpareBlocks& SpareSizedBlocks()
{
  static auto* spare = new platform::system::CSpareBlocks(size_t{16} << 20);
  return *spare;
}

}  // namespace

template <size_t Inline>
void CArenaTextOf<Inline>::Assign(std::string_view text, std::pmr::memory_resource* memory)
{
  if (text.size() >= kBorrowed) throw std::length_error("text too long");
  // Copied before the old bytes go, in case the text is a view of them.
  char held[kInline] = {};
  char* data = nullptr;
  if (text.size() > kInline) {
    data = static_cast<char*>(memory->allocate(text.size(), 1));
    std::memcpy(data, text.data(), text.size());
  } else {
    CopyShort(held, text);
  }
  Free(memory);
  m_size = static_cast<uint32_t>(text.size());
  if (data)
    std::memcpy(m_bytes, &data, sizeof data);
  else
    std::memcpy(m_bytes, held, kInline);
}

template <size_t Inline>
void CArenaTextOf<Inline>::Borrow(std::string_view text, std::pmr::memory_resource* memory)
{
  if (text.size() <= kInline) return Assign(text, memory);
  if (text.size() >= kBorrowed) throw std::length_error("text too long");
  Free(memory);
  const char* data = text.data();
  std::memcpy(m_bytes, &data, sizeof data);
  m_size = static_cast<uint32_t>(text.size()) | kBorrowed;
}

template <size_t Inline>
void CArenaTextOf<Inline>::Free(std::pmr::memory_resource* memory)
{
  if (m_size > kInline && !(m_size & kBorrowed)) memory->deallocate(Data(), m_size, 1);
  m_size = 0;
}

template class CArenaTextOf<8>;
template class CArenaTextOf<12>;

void FreeSpareDefineBlocks()
{
  SpareStandardBlocks().FreeAll();
  SpareSizedBlocks().FreeAll();
}

CDefineArena::~CDefineArena()
{
  for (void* block : m_blocks) SpareStandardBlocks().Give(block, kBlock);
  for (void* block : m_heapBlocks) ::operator delete(block);
  for (const Mapped& mapped : m_mappedBlocks) SpareSizedBlocks().Give(mapped.block, mapped.bytes);
}

void* CDefineArena::Keep(size_t bytes) { return NewHeapBlock(bytes); }

void CDefineArena::Abandon()
{
  m_abandoned = true;
  if (m_live == 0) delete this;
}

void* CDefineArena::NewHeapBlock(size_t bytes)
{
  m_heapBlocks.reserve(m_heapBlocks.size() + 1);
  void* block = ::operator new(bytes);
  m_heapBlocks.push_back(block);
  return block;
}

void* CDefineArena::NewMappedBlock(size_t bytes)
{
  m_mappedBlocks.reserve(m_mappedBlocks.size() + 1);
  void* block = SpareSizedBlocks().Take(bytes);
  if (!block) throw std::bad_alloc();
  m_mappedBlocks.push_back({block, bytes});
  return block;
}

void* CDefineArena::NewBlock()
{
  m_blocks.reserve(m_blocks.size() + 1);
  void* block = SpareStandardBlocks().Take(kBlock);
  if (!block) throw std::bad_alloc();
  m_blocks.push_back(block);
  return block;
}

void* CDefineArena::do_allocate(size_t bytes, size_t alignment)
{
  if (alignment > kLine || (alignment > alignof(std::max_align_t) && bytes > kLargePiece)) throw std::bad_alloc();
  if (bytes > kLargePiece) {
    void* place = bytes < kMappedPiece ? NewHeapBlock(bytes) : NewMappedBlock(platform::system::WholeLargePages(bytes));
    ++m_live;
    return place;
  }
  // Alignments are powers of two.
  const size_t skip = (0 - reinterpret_cast<uintptr_t>(m_next)) & (alignment - 1);
  if (!m_next || skip + bytes > m_left) {
    const bool first = !m_next;
    m_next = static_cast<char*>(first ? NewHeapBlock(kFirstBlock) : NewBlock());
    m_left = first ? kFirstBlock : kBlock;
  } else {
    m_next += skip;
    m_left -= skip;
  }
  void* place = m_next;
  m_next += bytes;
  m_left -= bytes;
  ++m_live;
  return place;
}

void CDefineArena::do_deallocate(void*, size_t, size_t)
{
  if (--m_live == 0 && m_abandoned) delete this;
}

}  // namespace exfile
