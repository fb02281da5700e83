#include "parts/core/part_tree.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/controller.h"
#include "parts/core/part.h"
#include "parts/core/parts_table.h"

namespace parts::core {

namespace {

// Whether no number is listed twice (a set only for long lists).
bool AreDistinct(const std::vector<int32_t>& numbers)
{
  constexpr size_t kShortList = 16;
  if (numbers.size() <= kShortList) {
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
};

SOwnerChain ReadOwnerChain(CGUIComponent& owner)
{
  SOwnerChain chain;
  const CGUIComponentList* table = owner.GetTable();
  // A child that names the owner's number reaches the owner only when the table holds it.
  if (!table || table->FindComponent(owner.GetNumber()) != &owner) return chain;
  // Bounded as HasCycle bounds its walk.
  const int64_t limit = table->GetPartCount() + 1;
  int64_t steps = 0;
  const CGUIComponent* part = &owner;
  for (; part && ++steps <= limit; part = part->GetParent()) chain.parts.push_back(part);
  chain.ends = part == nullptr;
  chain.root = owner.GetControllerRoot();
  return chain;
}

// AttachChild, with the owner's chain read before (null: read here).
bool AttachChildBelow(CGUIComponentTreeUnit& unit, CGUIComponent& owner, int32_t childNumber, const SOwnerChain* chain)
{
  CGUIComponentList* table = owner.GetTable();
  if (!table || !CheckPartsNumber(owner.GetHost(), childNumber)) return false;
  CGUIComponent* child = table->GetOrCreateComponent(childNumber);
  if (!child || child->IsControllerPart()) return false;
  // With the owner's chain known to end, only a child on it can close a cycle.
  const bool known = chain && chain->ends;
  if ((!known || std::find(chain->parts.begin(), chain->parts.end(), child) != chain->parts.end()) &&
      unit.HasCycle(*child))
    return false;
  // Moving inside one controller's tree: that controller takes the focus from the child.
  CGUIComponent* root = known ? chain->root : owner.GetControllerRoot();
  // A child whose parent is the owner (and that is not above it) has the owner's root.
  const bool belowOwner = known && child->GetModel().Data().parent == owner.GetNumber();
  if (root && root == (belowOwner ? root : child->GetControllerRoot()) && root->GetController())
    root->GetController()->ReleaseFocusOf(*child);
  if (CGUIComponent* oldParent = child->GetParent()) oldParent->GetModel().RemoveChild(childNumber);
  child->GetModel().Set(&SModelData::parent, owner.GetNumber());
  return true;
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

void CGUIComponentTreeUnit::RelinkChildren()
{
  if (CGUIComponentList* table = m_owner.GetTable()) RelinkChildren(table->NewWalk());
}

void CGUIComponentTreeUnit::RelinkChildren(uint32_t walk)
{
  if (m_owner.m_walkSeen == walk) return;  // a child list that leads back here
  m_owner.m_walkSeen = walk;
  CGUIComponentList* table = m_owner.GetTable();
  CGUIModel& model = m_owner.GetModel();
  std::vector<int32_t> children = model.Data().children;
  model.SetChildren({});
  if (children.empty()) return;
  const SOwnerChain chain = ReadOwnerChain(m_owner);
  if (AreDistinct(children)) {
    // Each child is attached once and kept at its place, so the kept ones are collected
    // aside and stored at the end: no search of the list per child.
    std::vector<int32_t> kept;
    kept.reserve(children.size());
    for (int32_t number : children)
      if (table->FindComponent(number) && AttachChildBelow(*this, m_owner, number, &chain)) kept.push_back(number);
    model.SetChildren(std::move(kept));
  } else {
    for (int32_t number : children)
      if (table->FindComponent(number) && AttachChildBelow(*this, m_owner, number, &chain)) model.AddChild(number);
  }
  for (int32_t number : children)
    if (CGUIComponent* child = table->FindComponent(number)) child->GetTreeUnit().RelinkChildren(walk);
}

}  // namespace parts::core
