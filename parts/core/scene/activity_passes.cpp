/*
 * Turns the part nodes of an activity text into scene parts in three passes that have to run in
 * order: make, load, fix-up. The passes share the name table of the activity data: Make enters
 * each name with its new number, and Load and FixUp find the parts through it. ReadVersions comes
 * before loading, since the parts version is handed to every part's LoadEX. Children are followed
 * through the list of names, with their nodes taken from the sub tree.
 */
#include "parts/core/scene/activity_passes.h"

#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"

namespace parts::core {

std::vector<std::string> ListedChildren(IEXTreeReader* node)
{
  std::vector<std::string> names;
  // A null node or a missing array gives an empty list, which is what ends the recursion of the
  // passes at a leaf.
  IEXArrayReader* array = node ? node->GetArray(common::SJIS("子パーツリスト")) : nullptr;
  if (!array) return names;
  const int size = array->GetSize();
  for (int i = 0; i < size; ++i) {
    common::CStringWrapper text;
    array->GetString(&text, i, "");
    names.push_back(text.Str());
  }
  return names;
}

std::string NodeName(IEXTreeReader* node, int index)
{
  common::CStringWrapper text;
  if (node) node->GetNodeName(&text, index);
  return text.Str();
}

void CActivityText::ReadVersions(IEXTreeReader* top)
{
  m_partsVersion = top->GetInt(common::SJIS("パーツバージョン"), 0);
  m_version = top->GetInt(common::SJIS("バージョン"), 0);
}

void CActivityText::Attach(CGUIComponent& parent, int32_t child)
{
  // The model's list grows only when the tree accepts the child, so a refused child is not listed.
  if (parent.GetTreeUnit().AttachChild(child)) parent.GetModel().AddChild(child);
}

CGUIComponent* CActivityText::PartOf(const std::string& name) const
{
  const int32_t number = m_data.GetNumber(name);
  // GetNumber gives 0 for an unknown name, so the test keeps such a name from reaching the scene
  // lookup.
  return number > 0 ? m_scene.FindComponent(number) : nullptr;
}

namespace {

// Calls fn(name, node) for each part node of the tree in order; false at the first false.
template <class Fn>
bool ForEachPartNode(IEXTreeReader* activity, Fn&& fn)
{
  // The tree must not be null here; a caller whose text has no such tree has to test for that
  // first.
  const int count = activity->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = NodeName(activity, i);
    if (!fn(name, activity->GetTree(name.c_str()))) return false;
  }
  return true;
}

}  // namespace

bool CActivityText::MakeAll(IEXTreeReader* activity)
{
  return ForEachPartNode(activity,
                         [this](const std::string& name, IEXTreeReader* node) { return Make(name, node, true); });
}

bool CActivityText::LoadAll(IEXTreeReader* activity)
{
  // Needs MakeAll to have finished for the whole tree: a part may link to one that stands later in
  // the text, and its name must already have a number.
  return ForEachPartNode(activity,
                         [this](const std::string& name, IEXTreeReader* node) { return Load(name, node, true); });
}

void CActivityText::FixUpAll(IEXTreeReader* activity)
{
  ForEachPartNode(activity, [this](const std::string& name, IEXTreeReader* node) {
    FixUp(name, node, true);
    // Returns true whatever happened, so the walk reaches every top-level part.
    return true;
  });
}

bool CActivityText::Make(const std::string& name, IEXTreeReader* node, bool children, int32_t depth)
{
  // The top level is depth 0, so depth 64 is still made and depth 65 is refused.
  if (depth > kMaxActivityDepth) return false;
  CGUIComponentList& table = m_scene.GetTable();
  const int32_t number = table.AllocateAutoNumber();
  if (number <= 0) return false;
  if (!m_data.AddName(name, number)) {
    // A name already in the table fails the pass; the number just allocated goes back, because no
    // name or part uses it yet.
    table.ReleaseAutoNumber(number);
    return false;
  }
  CGUIComponent* part = m_scene.GetOrCreateComponent(number);
  if (!part) return false;
  if (node && node->GetInt(common::SJIS("閉じている"), 0) == 1) m_data.AddClosedName(name);
  CIntentData intent;
  intent.LoadEX(node);
  // Empty intents are not stored, so FindIntent gives null for a part whose node names no
  // transition.
  if (!intent.IsEmpty()) m_data.m_intents[name] = std::move(intent);
  if (!children) return true;
  IEXTreeReader* sub = node ? node->GetTree(common::SJIS("子パーツ")) : nullptr;
  for (const std::string& child : ListedChildren(node)) {
    // A listed child without a sub tree is made from a null node, as an empty part. It must be
    // made before the attach below, which gets its number by name.
    if (!Make(child, sub ? sub->GetTree(child.c_str()) : nullptr, true, depth + 1)) return false;
    // The parent is found again: making the child may have made a page of the table.
    if (CGUIComponent* parent = m_scene.FindComponent(number)) Attach(*parent, m_data.GetNumber(child));
  }
  return true;
}

bool CActivityText::Load(const std::string& name, IEXTreeReader* node, bool children, int32_t depth)
{
  if (depth > kMaxActivityDepth) return false;
  CGUIComponent* part = PartOf(name);
  if (!part) return false;
  // A null node leaves the part as Make created it and is no failure.
  if (node) {
    // Links are resolved through this activity's names alone; a name not among them resolves to 0.
    const PartResolver resolve = [this](const std::string& linked) { return m_data.GetNumber(linked); };
    if (!part->LoadEX(node, m_partsVersion, resolve)) return false;
  }
  if (!children) return true;
  IEXTreeReader* sub = node ? node->GetTree(common::SJIS("子パーツ")) : nullptr;
  for (const std::string& child : ListedChildren(node)) {
    if (!Load(child, sub ? sub->GetTree(child.c_str()) : nullptr, true, depth + 1)) return false;
  }
  return true;
}

void CActivityText::FixUp(const std::string& name, IEXTreeReader* node, bool children, int32_t depth)
{
  if (depth > kMaxActivityDepth) return;
  CGUIComponent* part = PartOf(name);
  // Runs as a pass of its own because the linked parts have to be made and loaded first. A part
  // that is missing or has no view is passed over, and its listed children are still visited.
  if (part && part->GetView()) part->GetView()->AttachLinkedParts();
  if (!children) return;
  IEXTreeReader* sub = node ? node->GetTree(common::SJIS("子パーツ")) : nullptr;
  for (const std::string& child : ListedChildren(node))
    FixUp(child, sub ? sub->GetTree(child.c_str()) : nullptr, true, depth + 1);
}

}  // namespace parts::core
