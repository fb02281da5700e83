#pragma once
// Room for the parts of one table: blocks of one size taken in order from runs of
// consecutive blocks, so that a table's parts lie together in the order they were made
// (the order the frame walks them, mostly). A run goes back to the heap once the table has
// moved on from it (or is gone) and every block taken from it was given back; a given
// block is not taken again (the run's memory, once back, is kept for a while for the next
// run of its size). A part may outlive its table: its run lives on with it. Every
// block, also one taken alone from the heap, carries a header naming its run, so that
// Give finds where it came from. Parts live on one thread: the counts are plain.
//
// Each block may keep room beside it for the objects made with it (a part's first
// transform stack and plain view): taken in turn with TakeBeside, each piece is counted in
// the run like a block, so the run stays while any of them lives, goes back through Give
// like any block and is not taken again.
#include <cstddef>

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

  // Runs of every table not yet gone back to the heap (for tests).
  static size_t LiveRuns();

  // A run of blocks (defined with the blocks' code).
  struct SRun;

private:
  size_t m_blockSize;
  size_t m_besideSize;
  SRun* m_run = nullptr;
  size_t m_nextRunBlocks = 4;
};

}  // namespace parts::core
