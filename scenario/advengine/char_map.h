#pragma once
// The character map of one scenario function: every text of the function's syntax tree
// is a list of indexes into it. Each entry is one text byte XORed with the key byte that
// compiled scenarios and version-3 archives share; a byte value occurs at most once, so
// there are at most 256 entries. The key hides names; it protects nothing.
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datafiles/opkfactory/opk_format.h"

namespace advengine {

using IndexList = std::vector<int>;

// A list of indexes kept in its map's pool: `size` of them from `offset` of a block.
struct SIndexRun {
  uint32_t block = 0;
  uint32_t offset = 0;
  uint32_t size = 0;
};

inline constexpr uint8_t kCharMapKey = opkfactory::format::kCharMapXor;

class CCharMap {
public:
  CCharMap() { Clear(); }

  // The index of every byte of the text. A byte not in the map is added when `grow` is
  // set and dropped otherwise.
  IndexList Encode(std::string_view text, bool grow);
  // Adds the bytes of the text that the map does not hold yet, in order.
  void Add(std::string_view text);
  // Whether the map holds every byte of `bytes`.
  bool Holds(std::string_view bytes) const;
  // Like Encode without growth, but false (and the list unfinished) as soon as a byte is
  // missing: a look-up key with such a byte names nothing in the function.
  bool EncodeExisting(std::string_view text, IndexList& out) const;
  // The bytes of the indexes; indexes outside the map give nothing.
  std::string Decode(const IndexList& indexes) const;
  void Decode(const IndexList& indexes, std::string& out) const;

  // The statements' texts: one pool of indexes for the whole function, in which each text
  // is a run, instead of a list of its own. The pool grows by blocks of 32 Ki indexes (a
  // longer run gets a block of its own size) and never moves what it holds.
  // The indexes of the text's bytes (missing ones added to the map) as a run of the pool.
  SIndexRun Pool(std::string_view text);
  // A run of `count` new indexes (0 each), to be filled through MutableIndexes.
  SIndexRun AddRun(uint32_t count);
  // The same with the indexes unset: the caller writes every one.
  SIndexRun AddUnsetRun(uint32_t count);
  // The same, `indexes` set to the first of them.
  SIndexRun AddUnsetRun(uint32_t count, uint16_t*& indexes)
  {
    if (m_pool.empty() || m_left < count) AddBlock(count);
    const SIndexRun run{m_block, uint32_t(m_used), count};
    indexes = m_pool.back().data() + m_used;
    m_used += count;
    m_left -= count;
    return run;
  }
  std::span<const uint16_t> Indexes(SIndexRun run) const;
  std::span<uint16_t> MutableIndexes(SIndexRun run);
  std::string Decode(SIndexRun run) const;
  void Decode(SIndexRun run, std::string& out) const;

  void Clear();
  // Appends a stored (scrambled) entry as read from a compiled function; a value already
  // present keeps its first index for look-ups.
  void AppendStored(uint8_t stored);

  const std::vector<uint8_t>& Stored() const { return m_stored; }
  size_t Size() const { return m_stored.size(); }

private:
  // Starts a block with room for at least `count` indexes.
  void AddBlock(uint32_t count);
  // Pool's walk from the first byte the map may lack, adding each missing byte in order.
  void PoolFrom(const uint8_t* bytes, size_t size, size_t i, uint16_t* out);
  template <class List>
  void DecodeInto(const List& indexes, std::string& out) const;

  // Pool blocks grow without zeroing what is written over at once.
  template <class T>
  struct SUnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = SUnsetAllocator<U>;
    };
    SUnsetAllocator() = default;
    template <class U>
    SUnsetAllocator(const SUnsetAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* p) noexcept
    {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  using Block = std::vector<uint16_t, SUnsetAllocator<uint16_t>>;

  std::vector<uint8_t> m_stored;
  std::vector<Block> m_pool;
  // The last block: its index, slots given out and slots left (counts, so that a copy of
  // the map holds the same).
  uint32_t m_block = 0;
  size_t m_used = 0;
  size_t m_left = 0;
  int16_t m_indexOf[256];  // by plain byte; -1 when absent
};

}  // namespace advengine
