#pragma once
// A channel: one output buffer, the volume fade that drives it, and what the volume
// computation needs to know of it; and the list that owns every channel. Callers reach
// the buffer and the fade directly.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "foundation/common/interface.h"
#include "foundation/thread/critical_section.h"
#include "media/nembo/sound_buffer.h"
#include "media/nembo/volume_fade.h"

namespace nembo {

class CSoundChannel {
public:
  // Takes over the caller's reference to the buffer; the timer is not held.
  CSoundChannel(ISoundBuffer* buffer, ITimer* timer, bool streaming)
      : m_buffer(common::CRef<ISoundBuffer>::Adopt(buffer)),
        m_fade(buffer, timer),
        m_streaming(streaming),
        m_group(DefaultGroup(streaming))
  {
  }
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;
  // Ends the fade and the sound and unloads the buffer before the buffer goes.
  ~CSoundChannel() { Unload(); }

  // Music and voices stream (group 1); effects are static (group 2).
  static int DefaultGroup(bool streaming) { return streaming ? 1 : 2; }

  // Data given in memory: the name is emptied. Streaming loops endlessly, static once.
  bool Load(const void* data, uint32_t size);
  // A named sound; null memory gives false.
  bool LoadMemory(const std::string& name, IMemory* memory);
  // Ends the fade and the sound and unloads the buffer; the buffer's answer.
  bool Unload();

  ISoundBuffer* Buffer() const { return m_buffer.Get(); }
  CVolumeFade& Fade() { return m_fade; }
  bool IsStreaming() const { return m_streaming; }
  int GetGroup() const { return m_group; }
  void SetGroup(int group) { m_group = group; }
  float GetVolume() const { return m_volume; }
  void SetVolume(float volume) { m_volume = volume; }
  const std::string& GetName() const { return m_name; }

private:
  // Ends the fade and the sound, then loads the bytes in place of what was loaded.
  bool Reload(const void* data, uint32_t size);

  // Declared before the fade, which drives it: the fade's thread ends first.
  common::CRef<ISoundBuffer> m_buffer;
  CVolumeFade m_fade;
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
  bool HasFactory() const { return static_cast<bool>(m_factory); }
  // A new channel on a new buffer; null without a factory or buffer.
  CSoundChannel* CreateChannel(bool streaming);
  // Unloads the channel and deletes it; the result of the unload (false for null).
  bool ReleaseChannel(CSoundChannel* channel);
  // Every channel in list order, under the lock.
  void ForEachChannel(const std::function<void(CSoundChannel*)>& visit);

private:
  common::CRef<ISoundBufferFactory> m_factory;
  ITimer* m_timer = nullptr;
  thread::CCriticalSection m_lock;
  std::list<CSoundChannel*> m_channels;
};

}  // namespace nembo
