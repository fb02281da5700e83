/*
 * Volume and mute changes are stored per group in m_groups, and both handlers then call ApplyAll,
 * which recomputes the listed channels through GetChannelVolume. The setters for the window state
 * and background play only store their flag, so ApplyAll has to be called after them.
 */
#include "media/nembo/volume_changer.h"

#include <algorithm>
#include <vector>

#include "media/nembo/sound_channel.h"

namespace nembo {

void CVolumeChanger::OnGroupVolumeChanged(int group, int percent)
{
  m_groups[group].factor = static_cast<float>(percent) * 0.01f;
  ApplyAll();
}

void CVolumeChanger::OnGroupMuteChanged(int group, bool mute)
{
  m_groups[group].mute = mute;
  ApplyAll();
}

float CVolumeChanger::Factor(int group) const
{
  const auto it = m_groups.find(group);
  // A group that was never set plays at full volume.
  if (it == m_groups.end()) return 1.0f;
  // Mute leaves the factor untouched, so unmuting brings the old volume back.
  return it->second.mute ? 0.0f : it->second.factor;
}

float CVolumeChanger::GroupFactor(int group) const
{
  std::vector<int> chain;
  // Group 0 ends the walk and is multiplied in once below: a master of 0.8 over a top-level group
  // of 0.5 gives 0.4.
  for (int g = group; g != 0;) {
    if (std::find(chain.begin(), chain.end(), g) != chain.end()) break;
    chain.push_back(g);
    if (!m_tree) break;
    g = m_tree->GetParentGroup(g);
    if (g == -1) break;
  }
  float result = Factor(0);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) result = Factor(*it) * result;
  return result;
}

float CVolumeChanger::GetChannelVolume(const CSoundChannel* channel) const
{
  if (!channel) return 1.0f;
  float v = channel->GetVolume() * (IsAudible() ? GroupFactor(channel->GetGroup()) : 0.0f);
  v *= m_tree ? m_tree->GetInternalVolume(channel->GetGroup()) : 1.0f;
  // A nameless streaming channel carries a movie's sound track.
  if (channel->GetName().empty() && channel->IsStreaming()) v *= m_tree ? m_tree->GetMovieVolume() : 1.0f;
  return v;
}

void CVolumeChanger::ApplyChannelVolume(CSoundChannel* channel) const
{
  if (channel) channel->Fade().Start(0, GetChannelVolume(channel), false, -1);
}

void CVolumeChanger::ApplyAll() const
{
  if (m_channels) m_channels->ForEachChannel([this](CSoundChannel* channel) { ApplyChannelVolume(channel); });
}

}  // namespace nembo
