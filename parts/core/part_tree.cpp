#include "parts/core/part_tree.h"

#include <unordered_set>
#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/controller.h"
#include "parts/core/part.h"
#include "parts/core/parts_table.h"

namespace parts::core {

bool CGUIComponentTreeUnit::AttachChild(int32_t childNumber)
{
  CGUIComponentList* table = m_owner.GetTable();
  if (!table || !CheckPartsNumber(m_owner.GetHost(), childNumber)) return false;
  CGUIComponent* child = table->GetOrCreateComponent(childNumber);
  if (!child || child->IsControllerPart() || HasCycle(*child)) return false;
  // Moving inside one controller's tree: that controller takes the focus from the child.
  CGUIComponent* root = m_owner.GetControllerRoot();
  if (root && root == child->GetControllerRoot() && root->GetController())
    root->GetController()->ReleaseFocusOf(*child);
  if (CGUIComponent* oldParent = child->GetParent()) oldParent->GetModel().RemoveChild(childNumber);
  child->GetModel().Set(&SModelData::parent, m_owner.GetNumber());
  return true;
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
  const std::vector<int32_t> children = m_owner.GetModel().Data().children;
  m_owner.GetModel().SetChildren({});
  for (int32_t number : children) {
    if (table->FindComponent(number) && AttachChild(number)) m_owner.GetModel().AddChild(number);
  }
  for (int32_t number : children)
    if (CGUIComponent* child = table->FindComponent(number)) child->GetTreeUnit().RelinkChildren(walk);
}

}  // namespace parts::core
