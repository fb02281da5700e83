/*
 * Keeps volume and mute per group in fixed 64-entry tables, tells the listeners about each change
 * and moves the records to and from the save file. Bind has to come before Save and Load, which
 * otherwise return false, and before SetDefaultVolumes if the tree's defaults are to be used.
 * SavePath gives both file operations their path, while WriteVolumeSave and ReadVolumeSave own the
 * byte layout. Failed file work is reported in a message box.
 */
#include "media/nembo/volume_manager.h"

#include <algorithm>
#include <cstdio>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/math/float_to_int.h"
#include "services/usernotice/message_boxes.h"

namespace nembo {

namespace {

// Splices the path in by hand instead of using it in a printf call, so a percent sign in the path
// stays plain text. With no "%s" in the template the whole text is kept and the path goes at its
// end.
void ShowWithPath(const char* utf8Template, const std::string& path)
{
  std::string text;
  const std::string format = common::SJIS(utf8Template);
  const size_t at = format.find("%s");
  text = format.substr(0, at);
  text += filesystem::ShownPath(path);
  if (at != std::string::npos) text += format.substr(at + 2);
  usernotice::ShowMessageBox(text);
}

}  // namespace

void CSoundVolumeManager::SetGroupCount(int count)
{
  // The cast turns a negative count into a huge one, so a single comparison refuses both ends; 64
  // itself passes.
  if (static_cast<unsigned>(count) > kVolumeGroupCount) return;
  m_count = count;
}

void CSoundVolumeManager::SetGroupName(int group, const char* name)
{
  if (InRange(group)) m_groups[group].name = name ? name : "";
}

void CSoundVolumeManager::SetGroupVolume(int group, int volume)
{
  if (InRange(group)) m_records[group].volume = std::clamp(volume, 0, 100);
  // A volume of 150 is stored as 100 but passed on as 150. A listener must not add or clear
  // listeners from its callback, as that would invalidate this loop's iterators.
  for (IChangeVolumeCallback* listener : m_listeners) listener->OnGroupVolumeChanged(group, volume);
}

void CSoundVolumeManager::SetGroupMute(int group, bool mute)
{
  if (InRange(group)) m_records[group].mute = mute;
  for (IChangeVolumeCallback* listener : m_listeners) listener->OnGroupMuteChanged(group, mute);
}

const char* CSoundVolumeManager::GetGroupName(int group)
{
  // Points into the stored string, so a later SetGroupName for the same group can invalidate it.
  return InRange(group) ? m_groups[group].name.c_str() : nullptr;
}

int CSoundVolumeManager::GetGroupVolume(int group) { return InRange(group) ? m_records[group].volume : 0; }

int CSoundVolumeManager::GetDefaultVolume(int group) { return InRange(group) ? m_groups[group].defaultVolume : 0; }

bool CSoundVolumeManager::GetGroupMute(int group) { return InRange(group) && m_records[group].mute; }

void CSoundVolumeManager::Bind(IKorv4xPath* path, IKorv40Ini2* ini, IGroupTree* tree)
{
  m_path = path;
  m_ini = ini;
  m_tree = tree;
}

void CSoundVolumeManager::SetDefaultVolumes()
{
  for (int i = 0; i < kVolumeGroupCount; ++i) {
    const float share = m_tree ? m_tree->GetDefaultVolume(i) : 0.8f;
    // A share of 1.5 gives a default of 150 and a volume of 100; without a tree, 0.8 gives 80 for
    // both.
    m_groups[i].defaultVolume = math::TruncateSaturating(share * 100.0f);
    m_records[i].volume = std::clamp(m_groups[i].defaultVolume, 0, 100);
  }
}

std::string CSoundVolumeManager::SavePath() const
{
  if (!m_path || !m_ini) return {};
  const char* saveFolder = m_ini->GetSaveFolder();
  std::string folder = m_path->GetUserFolder();
  folder += saveFolder && *saveFolder ? saveFolder : "SaveData";
  return common::AddPathSeparator(folder) + kVolumeSaveName;
}

bool CSoundVolumeManager::Save()
{
  const std::string path = SavePath();
  if (path.empty()) return false;
  filesystem::CreateFolderTree(common::GetParentFolder(path));
  // Just the first m_count groups are written, so SetGroupCount must have run for any volume to be
  // kept.
  if (!filesystem::WriteWholeFile(path, WriteVolumeSave(m_records, m_count))) {
    ShowWithPath("セーブファイル【 %s 】\nの保存に失敗しました", path);
    return false;
  }
  return true;
}

bool CSoundVolumeManager::Load()
{
  const std::string path = SavePath();
  if (path.empty()) return false;
  if (!filesystem::Exists(path)) return true;
  std::vector<uint8_t> bytes;
  // An empty file counts as a failed read, not as a damaged image.
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) {
    ShowWithPath("セーブファイル【 %s 】\nの読み込みに失敗しました", path);
    return false;
  }
  if (!ReadVolumeSave(bytes, m_records)) {
    ShowWithPath("セーブファイル【 %s 】\nの解析に失敗しました", path);
    return false;
  }
  return true;
}

}  // namespace nembo
