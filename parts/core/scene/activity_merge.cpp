// An activity restored from save data meets its file again: parts the file gained are
// made, named parts the file lost are deleted, names the program removed stay removed.
#include <map>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "foundation/common/sjis.h"
#include "parts/core/scene/activity_data.h"
#include "parts/core/scene/activity_passes.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"

namespace parts::core {

namespace {

// A part node of the file and the name of the part whose "子パーツ" holds it ("" at the
// top).
struct SFileNode {
  IEXTreeReader* node = nullptr;
  std::string parent;
};

// Every part node under `tree` and, recursively, under each part node's "子パーツ"; a name
// met again keeps its first place.
void CollectNodes(IEXTreeReader* tree, const std::string& parent, int32_t depth, std::map<std::string, SFileNode>& out)
{
  if (!tree || depth > kMaxActivityDepth) return;
  const int count = tree->GetNodeCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = NodeName(tree, i);
    IEXTreeReader* node = tree->GetTree(name.c_str());
    out.try_emplace(name, SFileNode{node, parent});
    if (node) CollectNodes(node->GetTree(common::SJIS("子パーツ")), name, depth + 1, out);
  }
}

}  // namespace

bool CActivityData::MergeFromFile(std::span<const uint8_t> bytes, CGUIScene* scene)
{
  if (!scene) return false;
  const auto reader = common::CRef<IEXReader>::Adopt(exfile::CreateEXReaderFromMemory(bytes.data(), bytes.size()));
  if (!reader) return false;
  RegisterReader(reader.Get());
  // A file without the tree has no parts (an activity without parts is written so).
  IEXTreeReader* activity = reader->GetTree(common::SJIS("アクティビティ"));
  CActivityText passes(*this, *scene);
  passes.ReadVersions(reader.Get());
  m_endKeys.clear();
  if (IEXArrayReader* keys = reader->GetArray(common::SJIS("終了キー"))) {
    const int size = keys->GetSize();
    for (int i = 0; i < size; ++i) m_endKeys.insert(keys->GetInt(i, 0));
  }

  std::map<std::string, SFileNode> fresh;
  CollectNodes(activity, "", 0, fresh);
  std::vector<std::string> gone;
  for (const auto& [name, number] : m_names) {
    if (fresh.erase(name)) continue;
    // Gone from the file: its part goes too (a controller's part stays, after the report).
    if (scene->FindComponent(number) && !scene->GetControllers().IsSystemLocked(number))
      scene->GetTable().DeleteComponent(number);
    gone.push_back(name);
  }
  for (const std::string& name : gone) DropName(name);
  for (const std::string& name : m_removed) fresh.erase(name);

  for (const auto& [name, place] : fresh)
    if (!passes.Make(name, place.node, false)) return false;
  for (const auto& [name, place] : fresh) {
    CGUIComponent* part = scene->FindComponent(GetNumber(name));
    if (!part) return false;
    if (!place.parent.empty()) {
      const int32_t parent = GetNumber(place.parent);
      if (CGUIComponent* parentPart = parent > 0 ? scene->FindComponent(parent) : nullptr)
        CActivityText::Attach(*parentPart, part->GetNumber());
    }
    for (const std::string& child : ListedChildren(place.node)) {
      const int32_t number = GetNumber(child);
      if (number > 0) CActivityText::Attach(*part, number);
    }
  }
  for (const auto& [name, place] : fresh)
    if (!passes.Load(name, place.node, false)) return false;
  for (const auto& [name, place] : fresh) passes.FixUp(name, place.node, false);
  return true;
}

}  // namespace parts::core
