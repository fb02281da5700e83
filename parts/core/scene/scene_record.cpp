// The scene's records in the parts save data, after the version: the controller stack
// (with the parts table), the message queue, the raised messages and the activities.
#include "parts/core/scene/scene.h"

namespace parts::core {

// The activities record: int32 count, then per activity in name order its name, its file
// name and its record.
bool CGUIScene::SaveActivities(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(static_cast<int32_t>(m_world->activities.size()));
  for (const auto& [name, entry] : m_world->activities) {
    out.WriteString(name);
    out.WriteString(entry.fileName);
    entry.data.SaveRecord(out);
  }
  return true;
}

// Each activity is restored from its record, then merged with its file read again. One
// that has no file (never saved to one) or whose file is gone keeps what its record
// restored; a file that no longer reads as an activity fails the load.
// The record: docs/save-format.md, "Activities".
bool CGUIScene::LoadActivities(fileimage::CFileImageAnalyser& in, int32_t version)
{
  m_world->activities.clear();
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string name, fileName;
    if (!in.ReadString(name)) return false;
    if (version >= kFirstActivityRecordVersion && !in.ReadString(fileName)) return false;
    CActivityData data;
    if (!data.LoadRecord(version, in)) return false;
    std::vector<uint8_t> bytes;
    if (!fileName.empty() && m_activityEngine && m_activityEngine->ReadFile(fileName, bytes) &&
        !data.MergeFromFile(bytes, this))
      return false;
    AddActivity(name, fileName, std::move(data));
  }
  return true;
}

bool CGUIScene::Save(fileimage::CFileImageMaker& out, PartFilter keep) const
{
  if (!m_world->stack.Save(out, keep)) return false;
  CGUIMessageList::Save(out, m_world->messages.GetQueue());
  CGUIMessageList::Save(out, m_world->messages.GetRaised());
  return SaveActivities(out);
}

// The record: docs/save-format.md, "Scene".
bool CGUIScene::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  Clear();
  CGUIMessageList& messages = m_world->messages;
  return m_world->stack.Load(in, version) && CGUIMessageList::Load(in, messages.GetQueue()) &&
         CGUIMessageList::Load(in, messages.GetRaised()) && LoadActivities(in, version);
}

}  // namespace parts::core
