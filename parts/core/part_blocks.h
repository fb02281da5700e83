#pragma once
// Room for the parts of one table: blocks of one size taken in order from runs of
// consecutive blocks, so that a table's parts lie together in the order they were made
// (the order the frame walks them, mostly). A run goes back to the heap once the table has
// moved on from it (or is gone) and every block taken from it was given back; a given
// block is not taken again. A part may outlive its table: its run lives on with it. Every
// block, also one taken alone from the heap, carries a header naming its run, so that
// Give finds where it came from. Parts live on one thread: the counts are plain.
#include <cstddef>

namespace parts::core {

class CPartBlocks {
public:
  explicit CPartBlocks(size_t blockSize) : m_blockSize(blockSize) {}
  ~CPartBlocks();
  CPartBlocks(const CPartBlocks&) = delete;
  CPartBlocks& operator=(const CPartBlocks&) = delete;

  // A block of the size given at construction from the current run (a new run when it is
  // used up); a request of another size is taken alone.
  void* Take(size_t size);
  // A block of its own from the heap.
  static void* TakeAlone(size_t size);
  static void Give(void* block) noexcept;

  // Runs of every table not yet gone back to the heap (for tests).
  static size_t LiveRuns();

private:
  struct SRun;
  size_t m_blockSize;
  SRun* m_run = nullptr;
  size_t m_nextRunBlocks = 4;
};

}  // namespace parts::core
