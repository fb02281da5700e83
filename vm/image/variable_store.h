#pragma once
// CVariableStore: the variable records of a loaded image. Records are handed out as
// lists in blocks that never move once allocated, so a list stays valid as long as the
// store; a list never spans two blocks. A block's records are constructed only as they
// are handed out, so memory the lists do not use is never touched.

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "vm/image/descriptors.h"

namespace korv43vm {

class CVariableStore {
public:
  // Records per block unless one list needs more.
  static constexpr size_t kBlockRecords = 4096;

  void Clear();
  // n default records in one piece; empty for 0. The caller has checked n against the
  // bytes that must describe them.
  std::span<CVariable> Allocate(size_t n);

private:
  struct Release {
    void operator()(CVariable* block) const;
  };
  std::vector<std::unique_ptr<CVariable, Release>> m_blocks;
  size_t m_used = 0;      // records handed out of the last block
  size_t m_capacity = 0;  // records of the last block
};

}  // namespace korv43vm
