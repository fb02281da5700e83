// The activities of a scene: made empty, from text or from their file, written back,
// closed.
#include <span>

#include "parts/core/scene/scene.h"

namespace parts::core {

namespace {

// The span borrows the string's storage, so `text` must stay alive and unchanged while it is in
// use.
std::span<const uint8_t> BytesOf(const std::string& text)
{
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

CActivityData* CGUIScene::FindActivity(const std::string& name)
{
  auto it = m_world->activities.find(name);
  return it == m_world->activities.end() ? nullptr : &it->second.data;
}

const CActivityData* CGUIScene::FindActivity(const std::string& name) const
{
  auto it = m_world->activities.find(name);
  return it == m_world->activities.end() ? nullptr : &it->second.data;
}

std::string CGUIScene::GetActivityFileName(const std::string& name) const
{
  auto it = m_world->activities.find(name);
  return it == m_world->activities.end() ? std::string() : it->second.fileName;
}

// Replaces an entry that already has this name. The create and load operations check for that
// beforehand; LoadActivities does not, so a name repeated in a record keeps the last one.
void CGUIScene::AddActivity(const std::string& name, const std::string& fileName, CActivityData data)
{
  SActivityEntry& entry = m_world->activities[name];
  entry.fileName = fileName;
  entry.data = std::move(data);
}

bool CGUIScene::CreateActivity(const std::string& name)
{
  if (HasActivity(name)) return false;
  AddActivity(name, "", CActivityData());
  return true;
}

bool CGUIScene::CreateActivityFromData(const std::string& name, const std::string& text)
{
  // Checked before the text is read, because reading makes parts in this scene.
  if (HasActivity(name)) return false;
  CActivityData data;
  if (!data.LoadText(BytesOf(text), this)) return false;
  AddActivity(name, "", std::move(data));
  return true;
}

bool CGUIScene::LoadActivity(const std::string& name, const std::string& fileName)
{
  // Only the file operations need the activity engine; without one they fail, while activities
  // made empty or from text still work.
  if (HasActivity(name) || !m_activityEngine) return false;
  std::vector<uint8_t> bytes;
  if (!m_activityEngine->ReadFile(fileName, bytes)) return false;
  CActivityData data;
  if (!data.LoadText(bytes, this)) return false;
  AddActivity(name, fileName, std::move(data));
  return true;
}

bool CGUIScene::GetActivityText(const std::string& name, std::string& text)
{
  const CActivityData* data = FindActivity(name);
  // Built apart from `text`, so the caller's string is unchanged when the dump fails halfway.
  std::string made;
  if (!data || !data->DumpText(made, this)) return false;
  text = std::move(made);
  return true;
}

bool CGUIScene::SaveActivity(const std::string& name, const std::string& fileName)
{
  std::string text;
  // The whole text is made before the file is written, so an activity that cannot be dumped never
  // reaches WriteFile.
  if (!m_activityEngine || !GetActivityText(name, text) || !m_activityEngine->WriteFile(fileName, text)) return false;
  // Reached only after a successful write, so a failed save keeps the earlier file name. The index
  // adds no entry, since GetActivityText has already found the name.
  m_world->activities[name].fileName = fileName;
  return true;
}

bool CGUIScene::CloseActivity(const std::string& name, std::vector<int32_t>& userValues)
{
  auto& activities = m_world->activities;
  auto it = activities.find(name);
  if (it == activities.end()) return false;
  // Must come before the erase, which destroys the data that CloseParts works from.
  it->second.data.CloseParts(*this, userValues);
  activities.erase(it);
  return true;
}

}  // namespace parts::core
