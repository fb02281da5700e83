#pragma once
// Hands out the lowest free number of a range [first, first + maximum count).
// The free numbers are kept as disjoint runs ordered by their start, so taking the
// lowest free number, reserving one and giving one back each cost O(log runs), however
// many numbers are in use.
#include <cstdint>
#include <map>
#include <vector>

namespace common {

class CIDManager {
public:
  CIDManager(int32_t first, int32_t maxCount);
  virtual ~CIDManager() = default;

  // The lowest free id; -1 when the maximum count of ids is in use.
  int32_t Allocate();
  // Marks an id chosen by the caller as used. Ids outside the range are ignored.
  void Reserve(int32_t id);
  // Gives an id back. Ids outside the range are ignored.
  void Free(int32_t id);

  bool IsUsed(int32_t id) const;
  int32_t GetFirst() const { return m_first; }
  // first + maximum count, kept in 32 bits as stored (it may wrap to a negative value).
  int32_t GetEnd() const { return m_end; }
  int32_t GetMaxCount() const { return m_maxCount; }
  int64_t GetUsedCount() const { return m_usedCount; }
  // The ids in use, ascending (built on each call).
  std::vector<int32_t> GetUsed() const;

private:
  bool InRange(int32_t id) const;

  int32_t m_first;
  int32_t m_end;
  int32_t m_maxCount;
  int64_t m_usedCount = 0;
  // Free runs: start -> one past the last free id (64-bit, so the range end never wraps).
  std::map<int64_t, int64_t> m_free;
};

}  // namespace common
