#pragma once
// Memory for the definitions of one factory. A loaded file makes hundreds of thousands of
// small objects, texts and lists; carving them from large blocks and handing the blocks back
// at once makes loading and clearing cost little beside inflating the file.
//
// Objects made outside a factory (or moved out of one by Swap / Merge) keep working: every
// object remembers the memory it came from, and a factory's blocks outlive the factory for as
// long as anything still holds a piece of them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace exfile {

// Deletes an object made by MakeIn, giving its memory back where it came from.
template <class T>
struct ArenaDelete {
  std::pmr::memory_resource* memory = nullptr;
  void operator()(T* object) const
  {
    object->~T();
    memory->deallocate(object, sizeof(T), alignof(T));
  }
};

template <class T>
using ArenaPtr = std::unique_ptr<T, ArenaDelete<T>>;

// A T built in `memory`, which is handed to T's constructor as its last argument.
template <class T, class... Args>
ArenaPtr<T> MakeIn(std::pmr::memory_resource* memory, Args&&... args)
{
  void* place = memory->allocate(sizeof(T), alignof(T));
  try {
    return ArenaPtr<T>(new (place) T(std::forward<Args>(args)..., memory), ArenaDelete<T>{memory});
  } catch (...) {
    memory->deallocate(place, sizeof(T), alignof(T));
    throw;
  }
}

// Deletes an object that knows the memory it was made in (its Memory()): an owning pointer
// of one word, where hundreds of thousands of them are held.
template <class T>
struct SelfDelete {
  void operator()(T* object) const
  {
    std::pmr::memory_resource* memory = object->Memory();
    object->~T();
    memory->deallocate(object, sizeof(T), alignof(T));
  }
};

template <class T>
using OwnPtr = std::unique_ptr<T, SelfDelete<T>>;

// A T built in `memory` (handed to T's constructor as its last argument), owned through
// SelfDelete.
template <class T, class... Args>
OwnPtr<T> MakeOwned(std::pmr::memory_resource* memory, Args&&... args)
{
  ArenaPtr<T> made = MakeIn<T>(memory, std::forward<Args>(args)...);
  return OwnPtr<T>(made.release());
}

// Bytes of a text in memory its owner keeps track of: up to Inline bytes in the object
// itself (most names are that short, and a look-up then reads them on the line it already
// holds), longer texts in the owner's memory or, when borrowed, in bytes that memory keeps
// for as long as it lives. Inline + 4 bytes, without the allocator a standard string carries
// in every object.
template <size_t Inline>
class CArenaTextOf {
public:
  static constexpr size_t kInline = Inline;
  static_assert(kInline >= sizeof(const char*) && kInline <= 16);

  CArenaTextOf() = default;
  CArenaTextOf(const CArenaTextOf&) = delete;
  CArenaTextOf& operator=(const CArenaTextOf&) = delete;

  std::string_view View() const { return {Bytes(), Size()}; }
  char* Data() { return const_cast<char*>(Bytes()); }
  // Replaces the bytes with a copy of `text`, which may be a view of them.
  void Assign(std::string_view text, std::pmr::memory_resource* memory);
  // Assign for a text that holds nothing yet (a new owner's), short ones copied in line.
  void Init(std::string_view text, std::pmr::memory_resource* memory)
  {
    if (text.size() > kInline) return Assign(text, memory);
    CopyShort(m_bytes, text);
    m_size = static_cast<uint32_t>(text.size());
  }
  // Replaces the bytes with `text` itself, which the owner's memory keeps alive for as long
  // as the owner lives (bytes of CDefineArena::Keep); short texts are copied inline.
  void Borrow(std::string_view text, std::pmr::memory_resource* memory);
  // Gives the bytes back; the owner calls it with the memory of every Assign.
  void Free(std::pmr::memory_resource* memory);
  void Swap(CArenaTextOf& other)
  {
    std::swap(m_bytes, other.m_bytes);
    std::swap(m_size, other.m_size);
  }

private:
  static constexpr uint32_t kBorrowed = 1u << 31;
  // Copies a text of at most kInline bytes with fixed-size moves (overlapping ones for the
  // sizes between), which beat a call for texts this short.
  static void CopyShort(char* to, std::string_view text)
  {
    const char* from = text.data();
    const size_t n = text.size();
    if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
      for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
  }

  uint32_t Size() const { return m_size & ~kBorrowed; }
  const char* Bytes() const
  {
    if (m_size <= kInline) return m_bytes;
    const char* held;
    std::memcpy(&held, m_bytes, sizeof held);
    return held;
  }

  char m_bytes[kInline];  // the text, or where it is held when longer
  uint32_t m_size = 0;    // with kBorrowed when the bytes are not the owner's to free
};

// Names: most are up to twelve bytes.
using CArenaText = CArenaTextOf<12>;

inline std::pmr::memory_resource* OrDefault(std::pmr::memory_resource* memory)
{
  return memory ? memory : std::pmr::get_default_resource();
}

// Blocks with a count of the pieces still out; freed pieces are not reused. The first block
// is a small one from the heap, so that a small file costs little; the rest are large blocks
// of whole large pages (a loaded file of megabytes touches each page once, and a large page
// is one fault where small ones are hundreds). Blocks are let go when the count falls to
// zero after the owner let go: large ones (the standard blocks, and the blocks of large pages
// that single large pieces had) kept for the next arena up to a cap (FreeSpareDefineBlocks
// gives them back), so that a reload does not fault in again the pages the last load had.
class CDefineArena final : public std::pmr::memory_resource {
public:
  CDefineArena() = default;
  CDefineArena(const CDefineArena&) = delete;
  CDefineArena& operator=(const CDefineArena&) = delete;

  // Frees the blocks now when nothing is out; otherwise the arena frees itself once the last
  // piece comes back. Either way the caller must not use it again.
  void Abandon();
  // Bytes that stay until the arena goes (after the last piece came back), for what is made
  // in it to point into. Not zeroed.
  void* Keep(size_t bytes);

  // allocate() without the virtual call while the current block has room: the reader,
  // which knows the arena its objects go to, makes hundreds of thousands of them.
  void* Allocate(size_t bytes, size_t alignment)
  {
    const size_t skip = (0 - reinterpret_cast<uintptr_t>(m_next)) & (alignment - 1);
    if (bytes > kLargePiece || skip + bytes > m_left || alignment > kLine) return allocate(bytes, alignment);
    void* place = m_next + skip;
    m_next += skip + bytes;
    m_left -= skip + bytes;
    ++m_live;
    return place;
  }

  // Held while a table of this arena makes its rows on first use: look-ups may run on several
  // threads, and nothing else allocates from a loaded arena while it is only read.
  std::mutex& BuildLock() { return m_buildLock; }

  // The size of the standard blocks.
  static constexpr size_t kBlockBytes = size_t{2} << 20;
  // The largest alignment asked of the arena: a cache line, for objects a look-up reads
  // whole. Pieces from a block of their own (above kLargePiece) are aligned only as the heap
  // aligns.
  static constexpr size_t kLine = 64;

private:
  ~CDefineArena() override;
  void* do_allocate(size_t bytes, size_t alignment) override;
  void do_deallocate(void* place, size_t bytes, size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  // A heap block of its own for one piece (or the first block), freed with the arena.
  void* NewHeapBlock(size_t bytes);
  // A block of large pages of `bytes` (a multiple of the large page), freed with the arena.
  void* NewMappedBlock(size_t bytes);
  void* NewBlock();

  static constexpr size_t kFirstBlock = 256 * 1024;
  static constexpr size_t kBlock = kBlockBytes;
  // Pieces larger than this get a block of their own: from the heap, or of large pages from
  // kMappedPiece on.
  static constexpr size_t kLargePiece = 64 * 1024;
  static constexpr size_t kMappedPiece = 256 * 1024;
  std::vector<void*> m_blocks;  // of kBlock bytes each
  std::vector<void*> m_heapBlocks;
  struct Mapped {
    void* block;
    size_t bytes;
  };
  std::vector<Mapped> m_mappedBlocks;
  char* m_next = nullptr;
  size_t m_left = 0;
  size_t m_live = 0;
  bool m_abandoned = false;
  std::mutex m_buildLock;
};

// Gives the blocks that arenas gone left for the next load back to the heap.
void FreeSpareDefineBlocks();

// The flag of a part an owner makes on first use from bytes its arena keeps (a table's rows,
// a tree's nodes). Set before the owner is shared; look-ups may then run on several threads,
// and the first to find it set makes the part, once, under the arena's BuildLock, while the
// others wait and then read what it made.
class CFirstUse {
public:
  bool Pending() const { return m_pending.load(std::memory_order_acquire); }
  void Set() { m_pending.store(true, std::memory_order_release); }
  // For an owner that is being cleared, which no other thread reads then.
  void Drop() { m_pending.store(false, std::memory_order_relaxed); }
  // Runs `make` unless another thread did meanwhile.
  template <class Maker>
  void Make(CDefineArena& arena, const Maker& make)
  {
    const std::lock_guard<std::mutex> lock(arena.BuildLock());
    if (!m_pending.load(std::memory_order_relaxed)) return;
    make();
    m_pending.store(false, std::memory_order_release);
  }

private:
  std::atomic<bool> m_pending{false};
};

// MakeOwned for a caller that holds the arena itself: its inline path, no virtual call.
template <class T, class... Args>
OwnPtr<T> MakeOwnedIn(CDefineArena& arena, Args&&... args)
{
  std::pmr::memory_resource* memory = &arena;
  void* place = arena.Allocate(sizeof(T), alignof(T));
  try {
    return OwnPtr<T>(new (place) T(std::forward<Args>(args)..., memory));
  } catch (...) {
    memory->deallocate(place, sizeof(T), alignof(T));
    throw;
  }
}

// Owns one arena at a time and can start a fresh one.
class CArenaHolder {
public:
  CArenaHolder() : m_arena(new CDefineArena) {}
  ~CArenaHolder() { m_arena->Abandon(); }
  CArenaHolder(const CArenaHolder&) = delete;
  CArenaHolder& operator=(const CArenaHolder&) = delete;

  std::pmr::memory_resource* Get() const { return m_arena; }
  CDefineArena& Arena() const { return *m_arena; }
  // Called once everything made from the arena was destroyed by its owner: starts over with
  // a new one (the old one lingers only while outside holders keep pieces of it).
  void Renew()
  {
    m_arena->Abandon();
    m_arena = new CDefineArena;
  }

private:
  CDefineArena* m_arena;
};

// Exchanges two containers that may use different memory: elements move across then.
template <class Container>
void SwapAcross(Container& a, Container& b)
{
  if (a.get_allocator() == b.get_allocator()) {
    a.swap(b);
    return;
  }
  Container held(std::move(a), a.get_allocator());
  a = std::move(b);
  b = std::move(held);
}

}  // namespace exfile
