#pragma once
// A part's drawing-order key: the z accumulated over its ancestors, then the screen y and
// x of its origin. The controller sorts these ascending, so larger z is drawn later.
#include <cstdint>

namespace parts::core {

class CGUIComponent;
class STransformStack;

class CZSortData {
public:
  explicit CZSortData(CGUIComponent* part) : m_part(part) {}
  ~CZSortData() = default;

  // Refreshes the keys from the part's current draw state (centre (0, 0)). `parent`, when
  // given, holds the keys just refreshed for the part walked before it as its parent:
  // when that is the part's parent indeed, its sum is carried on instead of walking up.
  void Update(const CZSortData* parent = nullptr);
  // As Update(&parent), for a walk that knows the parent part stands in the table under its
  // number: the child's parent number is then compared instead of looked up.
  // Inline in z_sort_inline.h.
  inline void UpdateUnder(const CZSortData& parent);

  CGUIComponent* GetPart() const { return m_part; }
  int32_t z = 0;
  int32_t screenY = 0;
  int32_t screenX = 0;
  // The place in tree order of the last collection that sorted (ties keep it).
  int32_t treeIndex = 0;

private:
  // The keys from the summed z (`chained`: the chain ends) and the current transform.
  inline void SetKeys(bool chained);
  // A summed z outside the int32 range, held at its end.
  [[gnu::cold, gnu::noinline]] static int32_t HeldZ(int64_t sum);
  // The screen keys from `stack`, which moved on since they were taken.
  void SetScreenKeys(const STransformStack& stack);
  // The kept-path check (see kept_check.h) of keys kept by the transform's serial.
  [[gnu::noinline]] void CheckScreenKeys(const STransformStack& stack);

  CGUIComponent* m_part;
  // The z summed over the part and its ancestors, when their chain ends (no cycle).
  int64_t m_zSum = 0;
  bool m_zChained = false;
  // The transform serial the screen keys were taken from.
  uint64_t m_keySerial = 0;
};

// One part of a walk down a tree, in tree order: its keys and the keys of the part it was
// reached from (walked before it), refreshed under those.
struct SZSortStep {
  CZSortData* data = nullptr;
  CZSortData* parent = nullptr;
  // The parent stands in the table under its number (UpdateUnder applies).
  bool parentInTable = false;

  // Inline in z_sort_inline.h.
  inline void Refresh() const;
};

bool ZSortLess(const CZSortData* a, const CZSortData* b);
// As ZSortLess, equal keys ordered by their tree index: a total order, so a plain sort
// gives what a stable one would, without its buffer.
bool ZSortLessInTreeOrder(const CZSortData* a, const CZSortData* b);

}  // namespace parts::core
