#pragma once
// A channel: one player with what the volume computation needs to know of it, and the
// list that owns every channel.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "foundation/common/interface.h"
#include "foundation/thread/critical_section.h"
#include "media/nembo/sound_player.h"

namespace nembo {

class CSoundChannel {
public:
  // Takes over the caller's reference to the player.
  CSoundChannel(ISoundPlayer* player, bool streaming)
      : m_player(player), m_streaming(streaming), m_group(DefaultGroup(streaming))
  {
  }
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;
  ~CSoundChannel() { m_player->Release(); }

  // Music and voices stream (group 1); effects are static (group 2).
  static int DefaultGroup(bool streaming) { return streaming ? 1 : 2; }

  // Data given in memory: the name is emptied. Streaming loops endlessly, static once.
  bool Load(const void* data, uint32_t size);
  // A named sound; null memory gives false.
  bool LoadMemory(const std::string& name, IMemory* memory);

  ISoundPlayer* Player() const { return m_player; }
  bool IsStreaming() const { return m_streaming; }
  int GetGroup() const { return m_group; }
  void SetGroup(int group) { m_group = group; }
  float GetVolume() const { return m_volume; }
  void SetVolume(float volume) { m_volume = volume; }
  const std::string& GetName() const { return m_name; }

private:
  void AfterLoad();

  ISoundPlayer* m_player;
  bool m_streaming;
  int m_group;
  float m_volume = 1.0f;
  std::string m_name;
};

// Owns the channels; creation, release and walks hold the list's lock.
class CSoundChannelList {
public:
  CSoundChannelList() = default;
  CSoundChannelList(const CSoundChannelList&) = delete;
  CSoundChannelList& operator=(const CSoundChannelList&) = delete;
  ~CSoundChannelList();

  // Adds a reference to the factory; false when one is already set.
  bool Init(ISoundBufferFactory* factory, ITimer* timer);
  bool HasFactory() const { return m_factory != nullptr; }
  // A new channel on a new buffer and player; null without a factory or buffer.
  CSoundChannel* CreateChannel(bool streaming);
  // Unloads the player and deletes the channel; the result of the unload (false for null).
  bool ReleaseChannel(CSoundChannel* channel);
  // Every channel in list order, under the lock.
  void ForEachChannel(const std::function<void(CSoundChannel*)>& visit);

private:
  ISoundBufferFactory* m_factory = nullptr;
  ITimer* m_timer = nullptr;
  thread::CCriticalSection m_lock;
  std::list<CSoundChannel*> m_channels;
};

}  // namespace nembo
