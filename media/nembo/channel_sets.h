#pragma once
// The two ways to reach a channel: a number chosen by the caller (low-level channels),
// or a set number whose pool hands out static channels by the sound's name or data
// address under re-trigger rules. Lock order: a map's lock first, then the channel
// list's.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/thread/critical_section.h"

namespace nembo {

class CSoundChannel;
class CSoundChannelList;

// The first number from `from` upwards that is not a key, stopping (0) at `to`; from ==
// to gives 0. The second bound is met only by equality, as callers rely on, but the
// search never runs past INT_MAX.
template <class Map>
int FindFreeKey(const Map& map, int from, int to)
{
  if (from == to) return 0;
  auto it = map.lower_bound(from);
  for (int64_t k = from; k <= INT32_MAX; ++k, ++it) {
    if (k == to) return 0;
    if (it == map.end() || it->first != k) return static_cast<int>(k);
  }
  return 0;
}

class CLowLevelChannelList {
public:
  void SetChannelList(CSoundChannelList* channels) { m_channels = channels; }
  // Null without a channel list or when creation fails (the number stays free).
  CSoundChannel* GetOrCreateChannel(int number, bool streaming);
  CSoundChannel* Find(int number);
  bool ReleaseChannel(int number);
  void Clear();
  int FindFreeNumber(int from, int to);
  // Numbers and channels in order, under the lock.
  template <class Visit>
  void ForEach(Visit visit)
  {
    thread::CCriticalLock lock(m_lock);
    for (const auto& [number, channel] : m_map) visit(number, channel);
  }

private:
  CSoundChannelList* m_channels = nullptr;
  thread::CCriticalSection m_lock;
  std::map<int, CSoundChannel*> m_map;
};

// A pool of static channels keyed by name or data address. Touched only under the set
// list's lock.
class CMultiChannelSet {
public:
  CMultiChannelSet(CSoundChannelList* channels, int threshold, bool overlap)
      : m_channels(channels), m_threshold(threshold), m_overlap(overlap)
  {
  }
  CMultiChannelSet(const CMultiChannelSet&) = delete;
  CMultiChannelSet& operator=(const CMultiChannelSet&) = delete;

  void SetOptions(int threshold, bool overlap)
  {
    m_threshold = threshold;
    m_overlap = overlap;
  }

  // Null when an instance younger than the threshold is sounding, or creation fails.
  CSoundChannel* GetChannelByName(const std::string& name);
  CSoundChannel* GetChannelByData(uintptr_t data);
  // Releases every channel that is not playing, except `kept`.
  void ReleaseIdle(CSoundChannel* kept);
  void ReleaseChannels();
  bool IsPlaying() const;
  // Every channel, name-keyed ones first.
  template <class Visit>
  void ForEach(Visit visit) const
  {
    for (const auto& [name, channel] : m_byName) visit(channel);
    for (const auto& [data, channel] : m_byData) visit(channel);
  }

private:
  template <class Map, class Key>
  CSoundChannel* GetChannel(Map& map, const Key& key);
  template <class Map>
  void ReleaseIdleIn(Map& map, CSoundChannel* kept);

  CSoundChannelList* m_channels;
  int m_threshold;
  bool m_overlap;
  std::multimap<std::string, CSoundChannel*> m_byName;
  std::multimap<uintptr_t, CSoundChannel*> m_byData;
};

class CHighLevelChannelList {
public:
  CHighLevelChannelList(int defaultThreshold = 0, bool defaultOverlap = true)
      : m_defaultThreshold(defaultThreshold), m_defaultOverlap(defaultOverlap)
  {
  }
  ~CHighLevelChannelList() { Clear(); }
  void SetChannelList(CSoundChannelList* channels) { m_channels = channels; }
  CSoundChannelList* ChannelList() const { return m_channels; }

  thread::CCriticalSection& Lock() { return m_lock; }
  // The caller holds Lock().
  CMultiChannelSet& GetOrCreateSet(int number);

  CSoundChannel* GetSetChannel(int number, uintptr_t data);
  bool SetOptions(int number, int threshold, bool overlap);
  // Releases the set's channels; the set keeps its options. False when there is none.
  bool ReleaseSet(int number);
  bool IsSetPlaying(int number);
  bool HasSet(int number);
  int FindFreeNumber(int from, int to);
  // Deletes every set with its channels.
  void Clear();
  template <class Visit>
  void ForEach(Visit visit)
  {
    thread::CCriticalLock lock(m_lock);
    for (const auto& [number, set] : m_sets) visit(number, *set);
  }

private:
  CSoundChannelList* m_channels = nullptr;
  thread::CCriticalSection m_lock;
  std::map<int, std::unique_ptr<CMultiChannelSet>> m_sets;
  int m_defaultThreshold;
  bool m_defaultOverlap;
};

}  // namespace nembo
