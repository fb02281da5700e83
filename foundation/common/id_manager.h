#pragma once
// Hands out the lowest free number of a range [first, first + maximum count).
// The ids in use are kept in an ascending list without duplicates.
#include <cstdint>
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
  const std::vector<int32_t>& GetUsed() const { return m_used; }

private:
  bool InRange(int32_t id) const;

  int32_t m_first;
  int32_t m_end;
  int32_t m_maxCount;
  std::vector<int32_t> m_used;
};

}  // namespace common
