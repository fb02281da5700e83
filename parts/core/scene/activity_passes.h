#pragma once
// The passes that turn the part nodes of an activity text into parts of a scene: make
// (a fresh automatic number, the name, the part, its closed mark and intent, then its
// listed children), load (each part's definition keys, links resolved by name) and fix-up
// (views that name other parts link them again). Used by a whole load and by the merge.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "parts/core/scene/activity_data.h"

namespace parts::core {

class CGUIComponent;
class CGUIScene;

// Deeper part nesting than this is refused (the passes recurse per level).
inline constexpr int32_t kMaxActivityDepth = 64;

class CActivityText {
public:
  CActivityText(CActivityData& data, CGUIScene& scene) : m_data(data), m_scene(scene) {}

  // "パーツバージョン" and "バージョン" of the text (0 when absent).
  void ReadVersions(IEXTreeReader* top);
  // Every node of the tree "アクティビティ" with its listed children; false at the first
  // failure.
  bool MakeAll(IEXTreeReader* activity);
  bool LoadAll(IEXTreeReader* activity);
  void FixUpAll(IEXTreeReader* activity);

  // One part (a null node makes an empty part); with `children`, also its listed children,
  // made and attached in list order.
  bool Make(const std::string& name, IEXTreeReader* node, bool children, int32_t depth = 0);
  // The part's keys (nothing for a null node).
  bool Load(const std::string& name, IEXTreeReader* node, bool children, int32_t depth = 0);
  void FixUp(const std::string& name, IEXTreeReader* node, bool children, int32_t depth = 0);

  // Makes `child` a child of `parent` and appends it to the parent's list.
  static void Attach(CGUIComponent& parent, int32_t child);

private:
  CGUIComponent* PartOf(const std::string& name) const;

  CActivityData& m_data;
  CGUIScene& m_scene;
  int32_t m_partsVersion = 0;
  int32_t m_version = 0;
};

// The names of a node's array "子パーツリスト", in order.
std::vector<std::string> ListedChildren(IEXTreeReader* node);
// The index-th inner child's name of a node.
std::string NodeName(IEXTreeReader* node, int index);

}  // namespace parts::core
