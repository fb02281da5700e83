// The scene's records in the parts save data, after the version: the controller stack
// (with the parts table), the message queue, the raised messages and the activities.
#include "parts/core/scene.h"

namespace parts::core {

namespace {

// The activities record: int32 count, then the activities by name. This build opens no
// activity files, so a scene holds none to write and data that names some cannot be
// merged with their files: such a load fails, as it does when a file is missing.
bool SaveActivities(fileimage::CFileImageMaker& out, const std::map<std::string, CActivityData>& activities)
{
  if (!activities.empty()) return false;
  out.WriteInt(0);
  return true;
}

bool LoadActivities(fileimage::CFileImageAnalyser& in)
{
  int32_t count = 0;
  return in.ReadInt(count) && count <= 0;
}

}  // namespace

bool CGUIScene::Save(fileimage::CFileImageMaker& out, PartFilter keep) const
{
  if (!m_world->stack.Save(out, keep)) return false;
  CGUIMessageList::Save(out, m_world->messages.GetQueue());
  CGUIMessageList::Save(out, m_world->messages.GetRaised());
  return SaveActivities(out, m_world->activities);
}

bool CGUIScene::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  Clear();
  CGUIMessageList& messages = m_world->messages;
  return m_world->stack.Load(in, version) && CGUIMessageList::Load(in, messages.GetQueue()) &&
         CGUIMessageList::Load(in, messages.GetRaised()) && LoadActivities(in);
}

}  // namespace parts::core
