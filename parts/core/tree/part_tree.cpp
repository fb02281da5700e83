#include "parts/core/tree/part_tree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/tree/controller.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_controller.h"
#include "parts/core/tree/parts_table.h"

namespace parts::core {

namespace {

// Whether no number is listed twice (a set only for long lists).
bool AreDistinct(const std::vector<int32_t>& numbers)
{
  constexpr size_t kShortList = 16;
  if (numbers.size() <= kShortList) {
    // Numbers that differ in their low six bits are distinct: a short list names mostly
    // neighbours, so pairs are compared only when two share them.
    uint64_t seen = 0;
    bool shared = false;
    for (int32_t number : numbers) {
      const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(number) & 63);
      shared |= (seen & bit) != 0;
      seen |= bit;
    }
    if (!shared) return true;
    for (size_t i = 1; i < numbers.size(); ++i)
      if (std::find(numbers.begin(), numbers.begin() + static_cast<std::ptrdiff_t>(i), numbers[i]) !=
          numbers.begin() + static_cast<std::ptrdiff_t>(i))
        return false;
    return true;
  }
  std::vector<int32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

// Attaching a child changes no parent number above its new parent (a part found there is
// refused as a cycle), so the new parent's chain and controller root hold for all the
// children attached to it one after another.
struct SOwnerChain {
  // The owner and its ancestors, when the chain ends within the part count.
  std::vector<const CGUIComponent*> parts;
  bool ends = false;
  CGUIComponent* root = nullptr;
  // The table's slot serial when the chain was read: while it holds, the owner is still
  // the part its number finds.
  uint64_t slots = 0;
};

// Whether `part` is on the chain: a plain walk, as a chain holds a part or two.
bool IsOnChain(const SOwnerChain& chain, const CGUIComponent* part)
{
  for (const CGUIComponent* on : chain.parts)
    if (on == part) return true;
  return false;
}

// Reads the chain into `chain`, reusing its room.
void ReadOwnerChain(CGUIComponent& owner, SOwnerChain& chain)
{
  chain.parts.clear();
  chain.ends = false;
  chain.root = nullptr;
  const CGUIComponentList* table = owner.GetTable();
  // A child that names the owner's number reaches the owner only when the table holds it.
  if (!table || table->FindComponent(owner.GetNumber()) != &owner) return;
  chain.slots = table->GetSlotSerial();
  // Bounded as HasCycle bounds its walk.
  const int64_t limit = table->GetPartCount() + 1;
  int64_t steps = 0;
  const CGUIComponent* part = &owner;
  for (; part && ++steps <= limit; part = part->GetParent()) chain.parts.push_back(part);
  chain.ends = part == nullptr;
  chain.root = owner.GetControllerRoot();
}

// AttachChild, with the owner's chain read before (null: read here) and the child found by
// its number before (null: found or made here). In line in the relink, once per listed part.
[[gnu::always_inline]] inline bool AttachChildBelow(CGUIComponentTreeUnit& unit, CGUIComponent& owner,
                                                    int32_t childNumber, const SOwnerChain* chain,
                                                    CGUIComponent* found = nullptr)
{
  CGUIComponentList* table = owner.GetTable();
  // A part found by its number has a number above 0.
  if (!table || (!found && !CheckPartsNumber(owner.GetHost(), childNumber))) return false;
  CGUIComponent* child = found ? found : table->GetOrCreateComponent(childNumber);
  if (!child || child->IsControllerPart()) return false;
  // With the owner's chain known to end, only a child on it can close a cycle.
  const bool known = chain && chain->ends;
  if ((!known || IsOnChain(*chain, child)) && unit.HasCycle(*child)) return false;
  // Moving inside one controller's tree: that controller takes the focus from the child.
  CGUIComponent* root = known ? chain->root : owner.GetControllerRoot();
  // A child whose parent is the owner (and that is not above it) has the owner's root.
  const bool belowOwner = known && child->GetModel().Data().parent == owner.GetNumber();
  // Releasing the focus of a child that neither is the controller's focused part nor has a
  // focused view changes nothing. A view's focus is a parts controller's: while none has it,
  // the child's view is not looked at.
  if (root && root == (belowOwner ? root : child->GetControllerRoot()) && root->GetController()) {
    CGUIController& controller = *root->GetController();
    const auto viewFocused = [child] {
      const CGUIView* view = child->GetView();
      return view && view->HasFocus();
    };
    if (controller.GetFocusedPart() == child || (CPartsController::IsAnyFocused() && viewFocused()))
      controller.ReleaseFocusOf(*child);
  }
  // The owner's number finds the owner while the slots are as the chain found them.
  CGUIComponent* oldParent = belowOwner && chain->slots == table->GetSlotSerial() ? &owner : child->GetParent();
  // An empty list (the new parent's while it is rebuilt) has nothing to remove.
  if (oldParent && oldParent->GetModel().GetChildCount() != 0) oldParent->GetModel().RemoveChild(childNumber);
  child->GetModel().Set(&SModelData::parent, owner.GetNumber());
  return true;
}

// A part still to relink, by its number and as found then: found again by number should
// the table's slots have changed since.
struct SPendingPart {
  int32_t number = 0;
  CGUIComponent* part = nullptr;
  uint64_t slots = 0;
};

struct SRelinkWalk {
  CGUIComponentList& table;
  uint32_t mark;
  SOwnerChain chain;
  // The parts still to relink, the next one last.
  std::vector<SPendingPart> pending;
};

// Rebuilds this part's list from the numbers it holds and queues each listed part that
// holds a list of its own (most listed parts hold none: they have nothing to relink, and a
// part's list is only ever filled by its own relink).
void RelinkList(CGUIComponentTreeUnit& unit, CGUIComponent& owner, SRelinkWalk& walk)
{
  CGUIComponentList& table = walk.table;
  CGUIModel& model = owner.GetModel();
  std::vector<int32_t> children = model.TakeChildren();
  if (children.empty()) return;
  ReadOwnerChain(owner, walk.chain);
  const size_t queued = walk.pending.size();
  // The page of the part listed last serves the next ones (a list names mostly neighbours)
  // while the table's slots stay as they were when it was found.
  const CPartsList* page = nullptr;
  uint64_t pageSlots = 0;
  const auto attach = [&](int32_t number) __attribute__((always_inline))
  {
    if (!page || !page->Holds(number) || pageSlots != table.GetSlotSerial()) {
      page = table.FindPartsList(number);
      pageSlots = table.GetSlotSerial();
    }
    CGUIComponent* child = page ? page->Find(number) : nullptr;
    if (!child || child->GetModel().GetChildCount() != 0)
      walk.pending.push_back({number, child, table.GetSlotSerial()});
    return child && AttachChildBelow(unit, owner, number, &walk.chain, child);
  };
  if (AreDistinct(children)) {
    // Each child is attached once and kept at its place, so the kept ones are moved up in
    // the list taken from the model and the list goes back: no search of the list per
    // child, no new list.
    size_t kept = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      // The parts of a fresh load lie far apart: the part a few places on is fetched
      // while this one is attached.
      constexpr size_t kAhead = 4;
      if (i + kAhead < children.size() && page) {
        if (const CGUIComponent* ahead = page->Find(children[i + kAhead])) {
          __builtin_prefetch(&ahead->GetModel().Data().children);
          __builtin_prefetch(&ahead->GetModel().Data().parent);
        }
      }
      if (attach(children[i])) children[kept++] = children[i];
    }
    children.resize(kept);
    model.SetChildren(std::move(children));
  } else {
    for (int32_t number : children)
      if (attach(number)) model.AddChild(number);
  }
  std::reverse(walk.pending.begin() + static_cast<std::ptrdiff_t>(queued), walk.pending.end());
}

}  // namespace

bool CGUIComponentTreeUnit::AttachChild(int32_t childNumber)
{
  return AttachChildBelow(*this, m_owner, childNumber, nullptr);
}

void CGUIComponentTreeUnit::RemoveChild(int32_t childNumber)
{
  CGUIModel& model = m_owner.GetModel();
  if (!model.IsChild(childNumber) || m_owner.IsControllerPart()) return;
  CGUIComponent* root = m_owner.GetControllerRoot();
  CGUIComponentList* table = m_owner.GetTable();
  if (!root || !table) return;
  CGUIComponent* child = table->GetOrCreateComponent(childNumber);
  if (child) child->GetModel().Set(&SModelData::parent, root->GetNumber());
  root->GetModel().AddChild(childNumber);
  model.RemoveChild(childNumber);
}

void CGUIComponentTreeUnit::RemoveAllChildren()
{
  const std::vector<int32_t> children = m_owner.GetModel().Data().children;
  for (int32_t child : children) RemoveChild(child);
}

void CGUIComponentTreeUnit::Detach()
{
  RemoveAllChildren();
  if (CGUIComponent* parent = m_owner.GetParent()) parent->GetModel().RemoveChild(m_owner.GetNumber());
}

void CGUIComponentTreeUnit::MoveToControllerRoot()
{
  if (m_owner.IsControllerPart()) return;
  CGUIComponent* parent = m_owner.GetParent();
  CGUIComponent* root = m_owner.GetControllerRoot();
  if (!parent || !root) return;
  parent->GetModel().RemoveChild(m_owner.GetNumber());
  root->GetModel().AddChild(m_owner.GetNumber());
  m_owner.GetModel().Set(&SModelData::parent, root->GetNumber());
}

bool CGUIComponentTreeUnit::HasCycle(CGUIComponent& child)
{
  // The usual answer without building the message: the chain above the owner ends
  // without meeting the child and within as many steps as the table holds parts (a longer
  // chain repeats a part).
  const CGUIComponentList* table = m_owner.GetTable();
  const int64_t limit = (table ? table->GetPartCount() : 0) + 1;
  int64_t steps = 0;
  const CGUIComponent* part = &m_owner;
  while (part && part != &child && ++steps <= limit) part = part->GetParent();
  if (!part) return false;
  std::unordered_set<const CGUIComponent*> visited{&child};
  std::string path = Format(common::SJIS("子 %d"), child.GetNumber());
  // Each step adds a part to the set or ends, so the walk is bounded by the part count.
  for (CGUIComponent* step = &m_owner; step;) {
    path += Format(" -> %d", step->GetNumber());
    if (!visited.insert(step).second) {
      path += common::SJIS(" 親");
      m_owner.GetHost().ShowMessage(Format(common::SJIS("パーツの親子関係に循環が発生しました。\n%s"), path));
      return true;
    }
    step = step->GetParent();
  }
  return false;
}

// Parts are relinked in tree order: a part's whole list, then each listed part's subtree
// in list order, a part seen before skipped (a child list that leads back). The walk keeps
// its own stack, so a deep tree does not deepen the call stack.
void CGUIComponentTreeUnit::RelinkChildren()
{
  CGUIComponentList* table = m_owner.GetTable();
  if (!table || m_owner.GetModel().GetChildCount() == 0) return;
  SRelinkWalk walk{*table, table->NewWalk(), {}, {}};
  CGUIComponent* part = &m_owner;
  for (;;) {
    if (part && part->m_walkSeen != walk.mark) {
      part->m_walkSeen = walk.mark;
      RelinkList(part->GetTreeUnit(), *part, walk);
    }
    if (walk.pending.empty()) return;
    const SPendingPart next = walk.pending.back();
    walk.pending.pop_back();
    part = next.slots == table->GetSlotSerial() ? next.part : table->FindComponent(next.number);
  }
}

}  // namespace parts::core
