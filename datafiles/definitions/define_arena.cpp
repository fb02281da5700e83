#include "datafiles/definitions/define_arena.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace exfile {

namespace {

// Standard blocks of arenas gone, kept for the next load. Handed back to the heap, tens of
// megabytes freed at once are given back to the system, and the next load faults every page
// in again; a reload makes about as much as the last load did.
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

  // Keeps what fits under the cap and frees the rest.
  void Give(const std::vector<void*>& blocks)
  {
    std::lock_guard lock(m_mutex);
    for (void* block : blocks) {
      if (m_blocks.size() < kMaxBlocks)
        m_blocks.push_back(block);
      else
        ::operator delete(block);
    }
  }

  void FreeAll()
  {
    std::lock_guard lock(m_mutex);
    for (void* block : m_blocks) ::operator delete(block);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
  }

private:
  static constexpr size_t kMaxBlocks = 256;
  std::mutex m_mutex;
  std::vector<void*> m_blocks;
};

}  // namespace

void CArenaText::Assign(std::string_view text, std::pmr::memory_resource* memory)
{
  if (text.size() > UINT32_MAX) throw std::length_error("text too long");
  // Copied before the old bytes go, in case the text is a view of them.
  char held[kInline];
  char* data = nullptr;
  if (text.size() > kInline) {
    data = static_cast<char*>(memory->allocate(text.size(), 1));
    std::memcpy(data, text.data(), text.size());
  } else if (!text.empty()) {
    std::memcpy(held, text.data(), text.size());
  }
  Free(memory);
  m_size = static_cast<uint32_t>(text.size());
  if (data)
    std::memcpy(m_bytes, &data, sizeof data);
  else if (m_size > 0)
    std::memcpy(m_bytes, held, m_size);
}

void CArenaText::Free(std::pmr::memory_resource* memory)
{
  if (m_size > kInline) memory->deallocate(Data(), m_size, 1);
  m_size = 0;
}

void FreeSpareDefineBlocks() { CSpareBlocks::Get().FreeAll(); }

CDefineArena::~CDefineArena()
{
  CSpareBlocks::Get().Give(m_blocks);
  for (void* block : m_largeBlocks) ::operator delete(block);
}

void CDefineArena::Abandon()
{
  m_abandoned = true;
  if (m_live == 0) delete this;
}

void* CDefineArena::NewBlock(size_t bytes)
{
  std::vector<void*>& list = bytes == kBlock ? m_blocks : m_largeBlocks;
  list.reserve(list.size() + 1);
  void* block = bytes == kBlock ? CSpareBlocks::Get().Take() : nullptr;
  if (!block) block = ::operator new(bytes);
  list.push_back(block);
  return block;
}

void* CDefineArena::do_allocate(size_t bytes, size_t alignment)
{
  if (alignment > alignof(std::max_align_t)) throw std::bad_alloc();
  if (bytes > kLargePiece) {
    void* place = NewBlock(bytes);
    ++m_live;
    return place;
  }
  const size_t skip = (alignment - reinterpret_cast<uintptr_t>(m_next) % alignment) % alignment;
  if (!m_next || skip + bytes > m_left) {
    m_next = static_cast<char*>(NewBlock(kBlock));
    m_left = kBlock;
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
