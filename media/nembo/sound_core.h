#pragma once
// The sound engine's core: the sound files, every channel, the numbered low-level
// channels and the channel sets, with the operations the script library, the movie
// player, the parts engine and the 3D engine call. Entry thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "media/nembo/channel_sets.h"
#include "media/nembo/sound_channel.h"
#include "media/nembo/sound_file_list.h"

namespace nembo {

class CVolumeChanger;

class CMerritSound {
public:
  // The changer is not owned and may be null.
  explicit CMerritSound(CVolumeChanger* changer) : m_changer(changer) {}
  CMerritSound(const CMerritSound&) = delete;
  CMerritSound& operator=(const CMerritSound&) = delete;
  ~CMerritSound();

  using FileOpener = std::function<bool(CSoundFileList&)>;
  // Opens the sound files through `open` and takes the factory; false when already
  // initialised, without an opener or when either fails.
  bool Init(ISoundBufferFactory* factory, ITimer* timer, const FileOpener& open);

  bool ChannelExists(int n) { return m_lowLevel.Find(n) != nullptr; }
  // Applies the channel's volume first unless a fade is running on it.
  bool PlayChannel(int n);
  bool StopChannel(int n);
  bool IsChannelPlaying(int n);
  int GetChannelLoopCount(int n);
  bool PauseChannel(int n);
  bool ResumeChannel(int n);
  bool IsChannelPaused(int n);
  // Keeps `volume` as the channel's own and fades to the resulting playing volume.
  bool FadeChannel(int n, int durationMs, float volume, bool stopAtEnd, int curve);
  bool StopChannelFade(int n);
  bool IsChannelFading(int n);
  bool SeekChannel(int n, int ms);
  int GetChannelPosition(int n);
  int GetChannelLength(int n);
  int GetChannelGroup(int n);

  // Streaming data from memory in channel n; a negative group gives the default.
  bool LoadChannelMemory(int n, const void* data, uint32_t size, int group);
  // Loads a named sound with its group and loop points and applies its volume.
  bool PrepareChannel(CSoundChannel* channel, const std::string& name);
  bool PlaySetSound(int set, const std::string& name);
  bool PlaySetMemorySound(int set, const void* data, int size, int startMs);

  CSoundFileList& Files() { return m_files; }
  CSoundChannelList& Channels() { return m_channels; }
  CLowLevelChannelList& LowLevel() { return m_lowLevel; }
  CHighLevelChannelList& Sets() { return m_sets; }

private:
  void ApplyVolume(CSoundChannel* channel);

  CSoundFileList m_files;
  CSoundChannelList m_channels;
  CLowLevelChannelList m_lowLevel;
  CHighLevelChannelList m_sets;
  CVolumeChanger* m_changer;
  bool m_initialised = false;
};

}  // namespace nembo
