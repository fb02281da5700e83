#include "datafiles/definitions/define_arena.h"

#include "platform/system/large_blocks.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace exfile {

namespace {

// Large blocks of arenas gone, kept for the next load: the standard blocks, and the blocks
// of their own that large pieces had (a reload asks for the same sizes again). Given back,
// they go back to the system, and the next load faults every page in again; a reload makes
// about as much as the last load did.
class CSpareBlocks {
public:
  static CSpareBlocks& Get()
  {
    // Never destroyed: arenas may go after static destructors have run.
    static CSpareBlocks* spare = new CSpareBlocks;
    return *spare;
  }

  void* Take()
  {
    std::lock_guard lock(m_mutex);
    if (m_blocks.empty()) return nullptr;
    void* block = m_blocks.back();
    m_blocks.pop_back();
    return block;
  }

  // Keeps what fits under the cap and gives back the rest.
  void Give(const std::vector<void*>& blocks, size_t bytes)
  {
    std::lock_guard lock(m_mutex);
    for (void* block : blocks) {
      if (m_blocks.size() < kMaxBlocks)
        m_blocks.push_back(block);
      else
        platform::system::UnmapLargeBlock(block, bytes);
    }
  }

  // A kept block of its own for one large piece (an index, a list of a file's definitions)
  // of exactly this many bytes; null when none is kept.
  void* TakeSized(size_t bytes)
  {
    std::lock_guard lock(m_mutex);
    for (size_t i = 0; i < m_sized.size(); ++i) {
      if (m_sized[i].bytes != bytes) continue;
      void* block = m_sized[i].block;
      m_sizedBytes -= bytes;
      m_sized.erase(m_sized.begin() + static_cast<std::ptrdiff_t>(i));
      return block;
    }
    return nullptr;
  }

  // Keeps a block of its own while the kept ones stay under their cap; gives it back otherwise.
  void GiveSized(void* block, size_t bytes)
  {
    std::lock_guard lock(m_mutex);
    if (m_sizedBytes + bytes <= kMaxSizedBytes) {
      m_sized.push_back({block, bytes});
      m_sizedBytes += bytes;
    } else {
      platform::system::UnmapLargeBlock(block, bytes);
    }
  }

  void FreeAll(size_t bytes)
  {
    std::lock_guard lock(m_mutex);
    for (void* block : m_blocks) platform::system::UnmapLargeBlock(block, bytes);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    for (const Sized& sized : m_sized) platform::system::UnmapLargeBlock(sized.block, sized.bytes);
    m_sized.clear();
    m_sized.shrink_to_fit();
    m_sizedBytes = 0;
  }

private:
  static constexpr size_t kMaxBlocks = 64;
  // Blocks of their own, of any size, kept up to this many bytes in all.
  static constexpr size_t kMaxSizedBytes = size_t{16} << 20;
  struct Sized {
    void* block;
    size_t bytes;
  };
  std::mutex m_mutex;
  std::vector<void*> m_blocks;
  std::vector<Sized> m_sized;
  size_t m_sizedBytes = 0;
};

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

void FreeSpareDefineBlocks() { CSpareBlocks::Get().FreeAll(CDefineArena::kBlockBytes); }

CDefineArena::~CDefineArena()
{
  CSpareBlocks::Get().Give(m_blocks, kBlock);
  for (void* block : m_heapBlocks) ::operator delete(block);
  for (const Mapped& mapped : m_mappedBlocks) CSpareBlocks::Get().GiveSized(mapped.block, mapped.bytes);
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
  void* block = CSpareBlocks::Get().TakeSized(bytes);
  if (!block) block = platform::system::MapLargeBlock(bytes);
  if (!block) throw std::bad_alloc();
  m_mappedBlocks.push_back({block, bytes});
  return block;
}

void* CDefineArena::NewBlock()
{
  m_blocks.reserve(m_blocks.size() + 1);
  void* block = CSpareBlocks::Get().Take();
  if (!block) block = platform::system::MapLargeBlock(kBlock);
  if (!block) throw std::bad_alloc();
  m_blocks.push_back(block);
  return block;
}

void* CDefineArena::do_allocate(size_t bytes, size_t alignment)
{
  if (alignment > kLine || (alignment > alignof(std::max_align_t) && bytes > kLargePiece)) throw std::bad_alloc();
  if (bytes > kLargePiece) {
    const size_t pages = platform::system::kLargePageBytes;
    void* place = bytes < kMappedPiece ? NewHeapBlock(bytes) : NewMappedBlock((bytes + pages - 1) / pages * pages);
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
