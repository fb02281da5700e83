#pragma once
// Room for the parts of one table: blocks of one size taken in order from runs of
// consecutive blocks, so that a table's parts lie together in the order they were made
// (the order the frame walks them, mostly), each starting a cache line. A run goes back
// to the heap once the table has moved on from it (or is gone) and every block taken from
// it was given back; a given block is not taken again (the run's memory, once back, is
// kept for a while for the next run of its size). A part may outlive its table: its run lives on with it. Every
// block, also one taken alone from the heap, carries a header naming its run, so that
// Give finds where it came from. Parts live on one thread: the counts are plain.
//
// Each block may keep room beside it for the objects made with it (a part's first
// transform stack and plain view): taken in turn with TakeBeside, each piece is counted in
// the run like a block, so the run stays while any of them lives, goes back through Give
// like any block and is not taken again.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace parts::core {

class CPartBlocks {
public:
  // `besideSize`: the room kept beside each block, the sum of RoomBeside of its pieces.
  explicit CPartBlocks(size_t blockSize, size_t besideSize = 0) : m_blockSize(blockSize), m_besideSize(besideSize) {}
  ~CPartBlocks();
  CPartBlocks(const CPartBlocks&) = delete;
  CPartBlocks& operator=(const CPartBlocks&) = delete;

  // A block of the size given at construction from the current run (a new run when it is
  // used up); a request of another size is taken alone.
  void* Take(size_t size);
  // A block of its own from the heap.
  static void* TakeAlone(size_t size);
  // The next piece of the room beside a block (one Take or TakeAlone gave) when `size`
  // fits in what is left of it; else a block alone. A null block has no room.
  static void* TakeBeside(void* block, size_t size);
  // The room a piece of `size` takes beside a block.
  static size_t RoomBeside(size_t size);
  // Where an object is to be made: beside `block` (see TakeBeside).
  struct SBeside {
    void* block;
  };
  static void Give(void* block) noexcept;

  // For an object counted by common::CPlainRefCount and made beside `block` with
  // TakeBeside: when the caller holds its only reference and it lies in that block's room,
  // ends it in place and gives its room back (true): the run's count is all it needs, and
  // the block's own give follows. False, nothing done, otherwise. T is the type made, or
  // one with a virtual destructor.
  template <class T>
  static bool EndBesideIfLast(const void* block, T* object) noexcept
  {
    static_assert(std::is_final_v<T> || std::has_virtual_destructor_v<T>);
    if (object->RefCount() != 1 || !IsBeside(block, object)) return false;
    object->~T();
    GiveBeside(object);
    return true;
  }

  // Runs of every table not yet gone back to the heap (for tests).
  static size_t LiveRuns();

  // A run of blocks (defined with the blocks' code).
  struct SRun;

  // Before each block and each piece beside one: the run it belongs to (null for a block
  // taken alone), the bytes it owns after the header (what Give poisons) and, for a block,
  // how much of the room beside it was taken; padded so that the block keeps the heap's
  // alignment (a run's blocks and pieces start cache lines). Headers stay readable while
  // their run lives.
  struct SHeader {
    SRun* run;
    uint32_t room;
    uint32_t besideTaken;
  };
  static constexpr size_t kHeader = alignof(std::max_align_t);

private:
  // Whether `piece` is one TakeBeside placed beside `block` (which is still taken): the
  // pieces start right after the block's room and lie in what it has taken.
  static bool IsBeside(const void* block, const void* piece) noexcept
  {
    const SHeader& header = *reinterpret_cast<const SHeader*>(static_cast<const unsigned char*>(block) - kHeader);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(piece) - reinterpret_cast<uintptr_t>(block);
    return header.run && offset - header.room - kHeader < header.besideTaken;
  }
  // A piece beside a block that is still taken, already ended: back to its run's count.
  static void GiveBeside(void* piece) noexcept;

  size_t m_blockSize;
  size_t m_besideSize;
  SRun* m_run = nullptr;
  size_t m_nextRunBlocks = 4;
};

}  // namespace parts::core
