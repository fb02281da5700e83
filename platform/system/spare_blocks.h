#pragma once
// Large blocks given back by their users, kept for the next request of the same size: a file
// loaded again asks for the same sizes, and a kept block's pages are already faulted in,
// where a fresh block costs the system zeroing every page of it (and taking it apart again
// when it is given back). Blocks are made by MapLargeBlock; each keeper holds up to its cap
// and gives the rest back to the system.
#include <cstddef>
#include <mutex>
#include <vector>

namespace platform::system {

class CSpareBlocks {
public:
  explicit CSpareBlocks(size_t maxBytes) : m_maxBytes(maxBytes) {}
  CSpareBlocks(const CSpareBlocks&) = delete;
  CSpareBlocks& operator=(const CSpareBlocks&) = delete;
  ~CSpareBlocks() { FreeAll(); }

  // A block of `bytes` bytes aligned to a large page: a kept one of exactly that size, else a
  // fresh zeroed one; null when the system refuses. A kept block holds what its last user
  // left in it.
  void* Take(size_t bytes);
  // Takes back a block from Take, with the size it was asked with: kept while the kept blocks
  // stay under the cap, given back to the system otherwise.
  void Give(void* block, size_t bytes);
  // Gives every kept block back to the system.
  void FreeAll();
  size_t KeptBytes() const;

private:
  struct Kept {
    void* block;
    size_t bytes;
  };
  const size_t m_maxBytes;
  mutable std::mutex m_mutex;
  std::vector<Kept> m_kept;
  size_t m_keptBytes = 0;
};

}  // namespace platform::system
