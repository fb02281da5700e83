#pragma once
// The user's volume and mute per group, kept across runs in "Volume.sav" in the save
// folder. Changes go to the listeners (the volume changer); loading and the defaults do
// not, the engine sends the loaded values itself.
#include <string>
#include <vector>

#include "media/nembo/volume_interfaces.h"
#include "media/nembo/volume_save.h"

class IKorv4xPath;
class IKorv40Ini2;

namespace nembo {

class CSoundVolumeManager : public IVolumeValancer {
public:
  void SetGroupCount(int count) override;
  void SetGroupName(int group, const char* name) override;
  void SetGroupVolume(int group, int volume) override;
  void SetGroupMute(int group, bool mute) override;
  int GetGroupCount() override { return m_count; }
  const char* GetGroupName(int group) override;
  int GetGroupVolume(int group) override;
  int GetDefaultVolume(int group) override;
  bool GetGroupMute(int group) override;
  void AddListener(IChangeVolumeCallback* listener) override { m_listeners.push_back(listener); }

  // None of these is owned; nulls leave the file alone (Save and Load give false).
  void Bind(IKorv4xPath* path, IKorv40Ini2* ini, IGroupTree* tree);
  void ClearListeners() { m_listeners.clear(); }
  // Every group's default from the tree (x 100, unclamped) and its volume from that.
  void SetDefaultVolumes();
  // False (after its message box) when the file cannot be written.
  bool Save();
  // True when there is no file yet; false (after its message box) for an unreadable or
  // damaged one, which leaves the volumes as they were.
  bool Load();
  // <user folder><save folder>\Volume.sav; "" while unbound.
  std::string SavePath() const;

private:
  struct SGroup {
    int defaultVolume = 100;
    std::string name;
  };
  static bool InRange(int group) { return static_cast<unsigned>(group) < kVolumeGroupCount; }

  VolumeRecords m_records;
  SGroup m_groups[kVolumeGroupCount];
  int m_count = 0;
  std::vector<IChangeVolumeCallback*> m_listeners;
  IKorv4xPath* m_path = nullptr;
  IKorv40Ini2* m_ini = nullptr;
  IGroupTree* m_tree = nullptr;
};

}  // namespace nembo
