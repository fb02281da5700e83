// Walks over a part's ancestors (by parent number) and descendants (by child lists).
// Numbers come from save data, so every walk is bounded: an ancestor chain longer than
// the table's part count is a cycle and counts as no parent, and a descendant walk visits
// each part once.
#include <algorithm>

#include "foundation/common/saturate.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/z_sort_inline.h"

namespace parts::core {

namespace {

// Calls fn(ancestor) from the parent upwards; false when the chain loops.
template <class Fn>
bool ForEachAncestor(const CGUIComponent& part, Fn&& fn)
{
  // A table of 3 parts allows 3 ancestors, and a fourth step can only mean a loop. By then fn has
  // already run for the first 3, so a caller that gets false must drop what it gathered.
  const CGUIComponentList* table = part.GetTable();
  const int32_t limit = table ? table->GetPartCount() : 0;
  int32_t steps = 0;
  for (CGUIComponent* p = part.GetParent(); p; p = p->GetParent()) {
    if (++steps > limit) return false;
    // Stopping early because fn found what it wanted still counts as a bounded chain, hence true.
    if (!fn(*p)) return true;
  }
  return true;
}

}  // namespace

// Answers from the kept parent when there is one. Otherwise it looks the number up and stores the
// result, null included, with the number and the table's slot serial it was found under.
CGUIComponent* CGUIComponent::GetParent() const
{
  CGUIComponent* kept = nullptr;
  if (FindKeptParent(kept)) return kept;
  const int32_t parent = m_model.Data().parent;
  m_parentFound = m_table->FindComponent(parent);
  m_parentFoundNumber = parent;
  m_parentFoundSlots = m_table->GetSlotSerial();
  return m_parentFound;
}

// A system-locked part is its own root, and an owned part takes its owner's root. Other parts take
// the nearest system-locked ancestor, or null when the chain ends or loops before one is met.
CGUIComponent* CGUIComponent::GetControllerRoot()
{
  if (m_systemLock) return this;
  if (m_owner) return m_owner->GetControllerRoot();
  CGUIComponent* root = nullptr;
  const bool bounded = ForEachAncestor(*this, [&](CGUIComponent& p) {
    if (!p.m_systemLock) return true;
    root = &p;
    return false;
  });
  return bounded ? root : nullptr;
}

// Adds up in 64 bits so that a long chain cannot overflow. With z 5 under parents of 10 and -3 the
// result is 12 and true; if the chain loops, the partial sum is dropped and the result is 5 and
// false.
bool CGUIComponent::SumAbsoluteZ(int64_t& z) const
{
  z = m_model.Data().z;
  const bool bounded = ForEachAncestor(*this, [&](CGUIComponent& p) {
    z += p.m_model.Data().z;
    return true;
  });
  if (!bounded) z = m_model.Data().z;
  return bounded;
}

int32_t CGUIComponent::GetAbsoluteZ() const
{
  int64_t z = 0;
  SumAbsoluteZ(z);
  // Two parts of z 2,000,000,000 each sum to 4,000,000,000, which is held at 2,147,483,647.
  return common::SaturateToInt32(z);
}

int32_t CGUIComponent::GetMaxSubtreeZ()
{
  int32_t best = GetAbsoluteZ();
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  // Marks the starting part as seen in this walk, so a child list that leads back to it does not
  // enter it again.
  m_walkSeen = walk;
  std::function<void(CGUIComponent&)> visit = [&](CGUIComponent& part) {
    best = std::max(best, part.GetAbsoluteZ());
    part.ForEachChild(walk, visit);
  };
  ForEachChild(walk, visit);
  return best;
}

void CGUIComponent::ClearFocusTree()
{
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  std::function<void(CGUIComponent&)> visit = [&](CGUIComponent& part) {
    if (part.m_view) part.m_view->SetFocus(false);
    part.ForEachChild(walk, visit);
  };
  visit(*this);
}

// Searches depth first, this part before its children, so an outer focused part wins over one
// inside it.
CGUIComponent* CGUIComponent::FindFocused()
{
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  return FindFocusedIn(walk);
}

CGUIComponent* CGUIComponent::FindFocusedIn(uint32_t walk)
{
  if (m_view && m_view->HasFocus()) return this;
  CGUIComponent* found = nullptr;
  ForEachChild(walk, [&](CGUIComponent& child) {
    // Once a part is found, the remaining siblings are passed over without being searched.
    if (!found) found = child.FindFocusedIn(walk);
  });
  return found;
}

// Appends the descendants' sort data, not this part's own. This part is updated first and the
// steps list parents before their children, so each parent is dealt with before the parts below
// it.
void CGUIComponent::CollectZSortData(std::vector<CZSortData*>& out)
{
  std::vector<SZSortStep> steps;
  CollectZSortSteps(steps);
  m_zSort.Update();
  for (const SZSortStep& step : steps) {
    step.Refresh();
    out.push_back(step.data);
  }
}

bool CGUIComponent::CollectZSortSteps(std::vector<SZSortStep>& out, std::vector<SWalkPlace>* places)
{
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  // Below the top every walked part was found in the table by its number; the top itself
  // need not be (its children then look their parent up).
  const bool inTable = m_table && m_table->FindComponent(m_number) == this;
  // Places start afresh because their indices count from 0, while steps are appended to what the
  // caller already has.
  if (places) places->clear();
  return !CollectChildZSortSteps(walk, out, places, SWalkPlace::kTop, inTable);
}

// Writes one step per child, parent first. A flag raised by any child list below is passed up, and
// the public method inverts it.
bool CGUIComponent::CollectChildZSortSteps(uint32_t walk, std::vector<SZSortStep>& out, std::vector<SWalkPlace>* places,
                                           uint32_t place, bool inTable)
{
  const size_t length = m_model.Data().children.size();
  bool seenBelow = false;
  const bool seen = ForEachChildFrom(walk, 0, length, [&](CGUIComponent& child, size_t index) {
    out.push_back({&child.m_zSort, &m_zSort, inTable});
    const auto at = static_cast<uint32_t>(places ? places->size() : 0);
    if (places) places->push_back({&child, place, static_cast<uint32_t>(index), static_cast<uint32_t>(length), 0});
    // The |= always makes the call, so the walk goes on after a flag is raised.
    seenBelow |= child.CollectChildZSortSteps(walk, out, places, at, true);
    // Written through the index because the recursion may have moved the vector. With A holding B
    // and C, followed by D, A sits at 0 with end 3 and D at 3 with end 4.
    if (places) (*places)[at].end = static_cast<uint32_t>(places->size());
  });
  return seen || seenBelow;
}

void CGUIComponent::CollectUserValues(std::vector<int32_t>& out)
{
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  std::function<void(CGUIComponent&)> visit = [&](CGUIComponent& child) {
    out.push_back(child.m_model.Data().userValue);
    child.ForEachChild(walk, visit);
  };
  ForEachChild(walk, visit);
}

void CGUIComponent::CollectDescendantNumbers(std::vector<int32_t>& out)
{
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  std::function<void(CGUIComponent&)> visit = [&](CGUIComponent& child) {
    out.push_back(child.m_number);
    child.ForEachChild(walk, visit);
  };
  ForEachChild(walk, visit);
}

bool CGUIComponent::IsAlphaClipperInUse()
{
  if (!m_table) return false;
  const uint32_t walk = m_table->NewWalk();
  m_walkSeen = walk;
  bool used = false;
  std::function<void(CGUIComponent&)> visit = [&](CGUIComponent& part) {
    if (used) return;
    used = m_table->HasClipperEntry(part.m_number);
    if (!used) part.ForEachChild(walk, visit);
  };
  // Starts with this part itself, so its own clipper entry counts too, and stops descending at the
  // first entry found.
  visit(*this);
  return used;
}

// Follows owner pointers, not parent numbers; a part without an owner gives its own number.
int32_t CGUIComponent::GetTopOwnerNumber() const
{
  const CGUIComponent* top = this;
  while (top->m_owner) top = top->m_owner;
  return top->m_number;
}

}  // namespace parts::core
