#include "datafiles/definitions/define_arena.h"

#include <cstdint>

namespace exfile {

CDefineArena::~CDefineArena()
{
  for (void* block : m_blocks) ::operator delete(block);
}

void CDefineArena::Abandon()
{
  m_abandoned = true;
  if (m_live == 0) delete this;
}

void* CDefineArena::NewBlock(size_t bytes)
{
  m_blocks.reserve(m_blocks.size() + 1);
  void* block = ::operator new(bytes);
  m_blocks.push_back(block);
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
