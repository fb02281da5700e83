#pragma once
// Turns the user's group volumes into each channel's playing volume and re-applies it to
// every channel whenever a group, the window state or the background-play setting
// changes. Lives on the entry thread.
#include <map>

#include "media/nembo/volume_interfaces.h"

namespace nembo {

class CSoundChannel;
class CSoundChannelList;

class CVolumeChanger : public IChangeVolumeCallback {
public:
  // Neither the tree nor the channel list is owned; the tree may be null.
  CVolumeChanger(IGroupTree* tree, bool backgroundPlay, bool windowActive)
      : m_tree(tree), m_backgroundPlay(backgroundPlay), m_windowActive(windowActive)
  {
  }

  void OnGroupVolumeChanged(int group, int percent) override;
  void OnGroupMuteChanged(int group, bool mute) override;

  void SetChannelList(CSoundChannelList* channels) { m_channels = channels; }
  void SetBackgroundPlay(bool on) { m_backgroundPlay = on; }
  void SetWindowActive(bool on) { m_windowActive = on; }
  // False while the window is inactive and background play is off: everything is silent.
  bool IsAudible() const { return m_backgroundPlay || m_windowActive; }

  // The master group and every ancestor of the group multiplied together; a cycle in
  // the parents ends the walk.
  float GroupFactor(int group) const;
  // 1.0 for null.
  float GetChannelVolume(const CSoundChannel* channel) const;
  // Sets the channel's playing volume at once (ending a fade on it).
  void ApplyChannelVolume(CSoundChannel* channel) const;
  void ApplyAll() const;

private:
  struct SGroupVolume {
    bool mute = false;
    float factor = 1.0f;
  };
  float Factor(int group) const;

  std::map<int, SGroupVolume> m_groups;
  IGroupTree* m_tree;
  CSoundChannelList* m_channels = nullptr;
  bool m_backgroundPlay;
  bool m_windowActive;
};

}  // namespace nembo
