// The activity text: what DumpText writes and LoadText reads.
#include <set>

#include "datafiles/definitions/reader.h"
#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "parts/core/scene/activity_data.h"
#include "parts/core/scene/activity_passes.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/dump_escape.h"
#include "parts/core/tree/part.h"

namespace parts::core {

namespace {

// Both numbers stand at the head of every text DumpText makes, and LoadText has them read before
// anything else.
constexpr int32_t kActivityPartsVersion = 18;
constexpr int32_t kActivityTextVersion = 5;

// Writes the part blocks; each part is written once (a child list that loops ends there).
class CActivityWriter {
public:
  // Keeps references to all three arguments and copies none, so the writer must not outlive them;
  // DumpText uses it as a temporary within one expression.
  CActivityWriter(const CActivityData& data, CGUIScene& scene, std::string& text)
      : m_data(data), m_scene(scene), m_text(text)
  {
  }

  bool WriteTopLevel()
  {
    for (const auto& [name, number] : m_data.GetNames()) {
      // A part whose parent is also in the activity is left out here, because WriteBlock reaches
      // it through that parent's child list and nests it there.
      const CGUIComponent* existing = m_scene.FindComponent(number);
      if (existing && IsNamedParent(*existing)) continue;
      // A part deleted by other means is made again, empty.
      CGUIComponent* part = m_scene.GetOrCreateComponent(number);
      if (!part || !WriteBlock("*\t", *part)) return false;
    }
    return true;
  }

private:
  bool IsNamedParent(const CGUIComponent& part) const
  {
    // A parent outside the activity counts as none, so the part becomes a top-level block.
    const int32_t parent = part.GetModel().Data().parent;
    return parent > 0 && m_data.HasNumber(parent);
  }

  bool WriteBlock(const std::string& prefix, CGUIComponent& part)
  {
    const int32_t number = part.GetNumber();
    // The number is recorded before the descent, so a child list that leads back here finds it and
    // stops with success rather than failing the dump.
    if (!m_written.insert(number).second) return true;
    const std::string name = m_data.GetNameOfNumber(number);
    // Depth grows by two marks per generation: a top-level name has one, its fields and its child
    // heading two, a child's name three.
    const std::string inner = prefix + "*\t";
    m_text += "\r\n" + prefix + QuoteDumpString(name) + "\r\n";
    const PartNamer namer = [this](int32_t n) { return m_data.GetNameOfNumber(n); };
    if (!part.Dump(inner, m_text, namer)) return false;
    m_text += inner + common::SJIS("閉じている = ") + (m_data.IsClosedName(name) ? "1" : "0") + "\r\n";
    if (const CIntentData* intent = m_data.FindIntent(name)) intent->Dump(inner, m_text);

    std::vector<int32_t> children;
    // A number listed twice passes this filter twice, since nothing is written until the loop
    // below; WriteBlock then skips the second.
    for (int32_t child : part.GetModel().Data().children)
      if (m_data.HasNumber(child) && !m_written.count(child)) children.push_back(child);
    if (children.empty()) return true;
    m_text += inner + common::SJIS("子パーツリスト = [");
    for (int32_t child : children) m_text += QuoteDumpString(m_data.GetNameOfNumber(child)) + ", ";
    m_text += "]\r\n" + inner + common::SJIS("子パーツ") + "\r\n";
    for (int32_t child : children) {
      CGUIComponent* childPart = m_scene.FindComponent(child);
      // Unlike a missing top-level part, a missing child is not made again: the whole dump fails.
      if (!childPart || !WriteBlock(inner + "*\t", *childPart)) return false;
    }
    return true;
  }

  const CActivityData& m_data;
  CGUIScene& m_scene;
  std::string& m_text;
  std::set<int32_t> m_written;
};

}  // namespace

// Appends to `text` and leaves the partial output there on failure, so GetActivityText hands in a
// local string. Although const, it can add parts to the scene through WriteTopLevel.
bool CActivityData::DumpText(std::string& text, CGUIScene* scene) const
{
  if (!scene) return false;
  text += common::SJIS("パーツバージョン = ") + std::to_string(kActivityPartsVersion) + "\r\n\r\n";
  text += common::SJIS("バージョン = ") + std::to_string(kActivityTextVersion) + "\r\n\r\n";
  if (!m_endKeys.empty()) {
    text += common::SJIS("終了キー = [");
    // The separator follows the last key too: 13 and 27 give "[13, 27, ]".
    for (int32_t key : m_endKeys) text += std::to_string(key) + ", ";
    text += "]\r\n\r\n";
  }
  // The tree's name alone does not read as definitions: an activity without parts is
  // written without it.
  if (!m_names.empty()) {
    text += common::SJIS("アクティビティ") + std::string("\r\n");
    if (!CActivityWriter(*this, *scene, text).WriteTopLevel()) return false;
  }
  text += "\r\n" + std::string(common::SJIS("拡張 = ")) + QuoteDumpString(m_extension) + "\r\n\r\n";
  return true;
}

// A failure can leave this object partly filled, so the scene's callers load into a local
// CActivityData and add it only on success. End keys join those already held, while the intents
// start over.
bool CActivityData::LoadText(std::span<const uint8_t> bytes, CGUIScene* scene)
{
  if (!scene) return false;
  const auto reader = common::CRef<IEXReader>::Adopt(exfile::CreateEXReaderFromMemory(bytes.data(), bytes.size()));
  if (!reader) return false;
  CActivityText passes(*this, *scene);
  passes.ReadVersions(reader.Get());
  if (IEXArrayReader* keys = reader->GetArray(common::SJIS("終了キー"))) {
    const int size = keys->GetSize();
    for (int i = 0; i < size; ++i) m_endKeys.insert(keys->GetInt(i, 0));
  }
  m_intents.clear();
  // A text without this tree still loads, which is what DumpText writes for an activity with no
  // names.
  if (IEXTreeReader* activity = reader->GetTree(common::SJIS("アクティビティ"))) {
    // The order matters: loading starts only once MakeAll has succeeded for the whole tree, and
    // the fix-up runs only after both.
    if (!passes.MakeAll(activity) || !passes.LoadAll(activity)) return false;
    passes.FixUpAll(activity);
  }
  SetExtensionText(exfile::CEXTreeReader(reader.Get()).GetString(common::SJIS("拡張"), ""));
  return true;
}

}  // namespace parts::core
