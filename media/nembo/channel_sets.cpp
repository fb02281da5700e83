/*
 * Keeps the tables that lead from numbers to sound channels. The low-level list ties a number to
 * one channel; the high-level list ties it to a set, which reuses, refuses or creates channels by
 * key. Channels are created and released by the CSoundChannelList, and the maps hold plain
 * pointers to them. CMultiChannelSet has no lock of its own and relies on the one its list holds
 * around the call.
 */
#include "media/nembo/channel_sets.h"

#include "media/nembo/sound_channel.h"

namespace nembo {

// Lookup and creation share one lock, so two threads asking for the same number get the same
// channel. For a number already in use, streaming has no effect.
CSoundChannel* CLowLevelChannelList::GetOrCreateChannel(int number, bool streaming)
{
  thread::CCriticalLock lock(m_lock);
  const auto it = m_map.find(number);
  if (it != m_map.end()) return it->second;
  if (!m_channels) return nullptr;
  CSoundChannel* channel = m_channels->CreateChannel(streaming);
  if (channel) m_map[number] = channel;
  return channel;
}

CSoundChannel* CLowLevelChannelList::Find(int number)
{
  thread::CCriticalLock lock(m_lock);
  const auto it = m_map.find(number);
  return it == m_map.end() ? nullptr : it->second;
}

bool CLowLevelChannelList::ReleaseChannel(int number)
{
  thread::CCriticalLock lock(m_lock);
  const auto it = m_map.find(number);
  if (it == m_map.end()) return false;
  CSoundChannel* channel = it->second;
  m_map.erase(it);
  // The number is already gone from the map, so nobody can find the channel while it is released
  // without the lock.
  lock.Unlock();
  return m_channels && m_channels->ReleaseChannel(channel);
}

// Only forgets the channels; unlike the high-level Clear it does not release them.
void CLowLevelChannelList::Clear()
{
  thread::CCriticalLock lock(m_lock);
  m_map.clear();
}

// With keys 3 and 4, a search from 3 to 10 gives 5, and from 3 to 5 gives 0.
int CLowLevelChannelList::FindFreeNumber(int from, int to)
{
  thread::CCriticalLock lock(m_lock);
  return FindFreeKey(m_map, from, to);
}

// With a threshold of 100, a playing instance at position 40 refuses the request, while one at 150
// lets it through. Then, without overlap, the first instance is stopped and handed out again; with
// overlap, a new channel is added under the same key.
template <class Map, class Key>
CSoundChannel* CMultiChannelSet::GetChannel(Map& map, const Key& key)
{
  const auto range = map.equal_range(key);
  if (range.first != range.second) {
    if (m_threshold > 0) {
      for (auto it = range.first; it != range.second; ++it) {
        ISoundBuffer* buffer = it->second->Buffer();
        // A young instance refuses the request; positions compare unsigned.
        if (buffer->IsPlaying() && static_cast<uint32_t>(buffer->GetPosition()) < static_cast<uint32_t>(m_threshold)) {
          ReleaseIdle(nullptr);
          return nullptr;
        }
      }
    }
    if (!m_overlap) {
      CSoundChannel* first = range.first->second;
      // The first instance may be idle itself, so it is named as the one to keep; otherwise it
      // would be released before it is returned.
      ReleaseIdle(first);
      first->Buffer()->Stop();
      return first;
    }
  }
  ReleaseIdle(nullptr);
  CSoundChannel* channel = m_channels ? m_channels->CreateChannel(false) : nullptr;
  if (channel) map.emplace(key, channel);
  return channel;
}

CSoundChannel* CMultiChannelSet::GetChannelByName(const std::string& name) { return GetChannel(m_byName, name); }

CSoundChannel* CMultiChannelSet::GetChannelByData(uintptr_t data) { return GetChannel(m_byData, data); }

template <class Map>
void CMultiChannelSet::ReleaseIdleIn(Map& map, CSoundChannel* kept)
{
  for (auto it = map.begin(); it != map.end();) {
    CSoundChannel* channel = it->second;
    if (channel != kept && !channel->Buffer()->IsPlaying()) {
      // erase gives the next entry, which keeps the loop valid. m_channels needs no test, since
      // without it no channel gets into the maps.
      it = map.erase(it);
      m_channels->ReleaseChannel(channel);
    } else {
      ++it;
    }
  }
}

void CMultiChannelSet::ReleaseIdle(CSoundChannel* kept)
{
  ReleaseIdleIn(m_byName, kept);
  ReleaseIdleIn(m_byData, kept);
}

// Releases playing channels too, unlike ReleaseIdle.
void CMultiChannelSet::ReleaseChannels()
{
  for (const auto& [name, channel] : m_byName) m_channels->ReleaseChannel(channel);
  for (const auto& [data, channel] : m_byData) m_channels->ReleaseChannel(channel);
  m_byName.clear();
  m_byData.clear();
}

bool CMultiChannelSet::IsPlaying() const
{
  bool playing = false;
  ForEach([&](CSoundChannel* channel) { playing = playing || channel->Buffer()->IsPlaying(); });
  return playing;
}

// The defaults and the channel list are passed on only when the set is created; later changes to
// the list pointer do not reach existing sets.
CMultiChannelSet& CHighLevelChannelList::GetOrCreateSet(int number)
{
  auto& set = m_sets[number];
  if (!set) set = std::make_unique<CMultiChannelSet>(m_channels, m_defaultThreshold, m_defaultOverlap);
  return *set;
}

CSoundChannel* CHighLevelChannelList::GetSetChannel(int number, uintptr_t data)
{
  if (!m_channels) return nullptr;
  thread::CCriticalLock lock(m_lock);
  return GetOrCreateSet(number).GetChannelByData(data);
}

bool CHighLevelChannelList::SetOptions(int number, int threshold, bool overlap)
{
  thread::CCriticalLock lock(m_lock);
  GetOrCreateSet(number).SetOptions(threshold, overlap);
  return true;
}

// The emptied set stays in the map, so HasSet still finds it and FindFreeNumber passes over its
// number.
bool CHighLevelChannelList::ReleaseSet(int number)
{
  thread::CCriticalLock lock(m_lock);
  const auto it = m_sets.find(number);
  if (it == m_sets.end()) return false;
  it->second->ReleaseChannels();
  return true;
}

bool CHighLevelChannelList::IsSetPlaying(int number)
{
  thread::CCriticalLock lock(m_lock);
  const auto it = m_sets.find(number);
  return it != m_sets.end() && it->second->IsPlaying();
}

bool CHighLevelChannelList::HasSet(int number)
{
  thread::CCriticalLock lock(m_lock);
  return m_sets.count(number) != 0;
}

int CHighLevelChannelList::FindFreeNumber(int from, int to)
{
  thread::CCriticalLock lock(m_lock);
  return FindFreeKey(m_sets, from, to);
}

void CHighLevelChannelList::Clear()
{
  thread::CCriticalLock lock(m_lock);
  // A set does not release its channels when it is destroyed, so this has to come before the map
  // is cleared.
  for (auto& [number, set] : m_sets) set->ReleaseChannels();
  m_sets.clear();
}

}  // namespace nembo
