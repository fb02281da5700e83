/*
 * Carries out the engine's channel operations: it finds a channel, by number or through a set, and
 * passes the call to its buffer or fade. Init comes first, as it hands the one channel list to the
 * numbered channels, the sets and the volume changer. Loading a sound follows a fixed order,
 * bytes, then group and loop points, then volume, because the load itself resets the group.
 */
#include "media/nembo/sound_core.h"

#include "media/nembo/volume_changer.h"

namespace nembo {

namespace {

// A low-level channel, looked up under the map's lock, which is left before the channel
// is called (a call may wait for the buffer's or the fade's thread).
template <class Result, class Call>
Result OnChannel(CLowLevelChannelList& list, int n, Result missing, Call call)
{
  // `missing` is the answer for a number without a channel: false for the operations and
  // questions, 0 for counts and times.
  CSoundChannel* channel = list.Find(n);
  return channel ? call(*channel) : missing;
}

}  // namespace

CMerritSound::~CMerritSound()
{
  // Both are cleared while the channel list they were given still exists; the members are
  // destroyed only after this body.
  m_sets.Clear();
  m_lowLevel.Clear();
}

bool CMerritSound::Init(ISoundBufferFactory* factory, ITimer* timer, const FileOpener& open)
{
  if (m_initialised) return false;
  if (!open || !open(m_files)) return false;
  // The HasFactory test also refuses a list that was already set up directly through Channels().
  // When this step fails the files have been opened but m_initialised stays false, so a later Init
  // runs the opener on m_files again.
  if (m_channels.HasFactory() || !m_channels.Init(factory, timer)) return false;
  m_lowLevel.SetChannelList(&m_channels);
  m_sets.SetChannelList(&m_channels);
  if (m_changer) m_changer->SetChannelList(&m_channels);
  m_initialised = true;
  return true;
}

void CMerritSound::ApplyVolume(CSoundChannel* channel)
{
  if (m_changer) {
    m_changer->ApplyChannelVolume(channel);
  } else if (channel) {
    // Without a changer the channel's own volume is the playing volume, set through a fade of 0 ms
    // that does not stop the sound at its end.
    channel->Fade().Start(0, channel->GetVolume(), false, -1);
  }
}

bool CMerritSound::PlayChannel(int n)
{
  CSoundChannel* channel = m_lowLevel.Find(n);
  if (!channel) return false;
  // A fade started just before playing keeps control: after FadeChannel with 1000 ms, a
  // PlayChannel during that second leaves the volume to the fade.
  if (!channel->Fade().IsRunning()) ApplyVolume(channel);
  return channel->Buffer()->Play();
}

bool CMerritSound::StopChannel(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Buffer()->Stop(); });
}
bool CMerritSound::IsChannelPlaying(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Buffer()->IsPlaying(); });
}
int CMerritSound::GetChannelLoopCount(int n)
{
  return OnChannel(m_lowLevel, n, 0, [](CSoundChannel& c) { return c.Buffer()->GetLoopCount(); });
}
bool CMerritSound::PauseChannel(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Buffer()->Pause(); });
}
bool CMerritSound::ResumeChannel(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Buffer()->Resume(); });
}
bool CMerritSound::IsChannelPaused(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Buffer()->IsPaused(); });
}
bool CMerritSound::StopChannelFade(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Fade().Stop(); });
}
bool CMerritSound::IsChannelFading(int n)
{
  return OnChannel(m_lowLevel, n, false, [](CSoundChannel& c) { return c.Fade().IsRunning(); });
}
bool CMerritSound::SeekChannel(int n, int ms)
{
  return OnChannel(m_lowLevel, n, false, [ms](CSoundChannel& c) { return c.Buffer()->Seek(ms); });
}
int CMerritSound::GetChannelPosition(int n)
{
  return OnChannel(m_lowLevel, n, 0, [](CSoundChannel& c) { return c.Buffer()->GetPosition(); });
}
int CMerritSound::GetChannelLength(int n)
{
  return OnChannel(m_lowLevel, n, 0, [](CSoundChannel& c) { return c.Buffer()->GetLength(); });
}

int CMerritSound::GetChannelGroup(int n)
{
  CSoundChannel* channel = m_lowLevel.Find(n);
  return channel ? channel->GetGroup() : 0;
}

bool CMerritSound::FadeChannel(int n, int durationMs, float volume, bool stopAtEnd, int curve)
{
  CSoundChannel* channel = m_lowLevel.Find(n);
  if (!channel) return false;
  // Stored before the changer is asked, so that it sees the channel with its new volume. The new
  // value stays even when the fade then fails to start.
  channel->SetVolume(volume);
  const float target = m_changer ? m_changer->GetChannelVolume(channel) : volume;
  return channel->Fade().Start(durationMs, target, stopAtEnd, curve);
}

bool CMerritSound::LoadChannelMemory(int n, const void* data, uint32_t size, int group)
{
  CSoundChannel* channel = m_lowLevel.GetOrCreateChannel(n, true);
  if (!channel || !channel->Load(data, size)) return false;
  // This has to follow Load, which has just set the default group. Group 3 is kept as 3, while -1
  // gives 1 on a streaming channel and 2 on a static one.
  channel->SetGroup(group >= 0 ? group : CSoundChannel::DefaultGroup(channel->IsStreaming()));
  ApplyVolume(channel);
  return true;
}

bool CMerritSound::PrepareChannel(CSoundChannel* channel, const std::string& name)
{
  if (!channel) return false;
  IMemory* bytes = m_files.GetData(name);
  if (!bytes) return false;
  const bool loaded = channel->LoadMemory(name, bytes);
  // The buffer borrows the bytes for the load only, so the reference is given back at once,
  // whether or not the load worked.
  bytes->Release();
  if (!loaded) return false;
  const auto info = m_files.FindSoundInfo(name);
  // A sound without an info entry is still playable: it takes the default group and gets no loop
  // points.
  channel->SetGroup(info && info->group >= 0 ? info->group : CSoundChannel::DefaultGroup(channel->IsStreaming()));
  if (info && info->HasLoopPoints())
    channel->Buffer()->SetLoopPoints(static_cast<uint32_t>(info->loopStart), static_cast<uint32_t>(info->loopEnd));
  ApplyVolume(channel);
  return true;
}

bool CMerritSound::PlaySetSound(int set, const std::string& name)
{
  CSoundChannel* channel = nullptr;
  if (m_sets.ChannelList()) {
    // The lock covers the lookup alone and is left before the channel is loaded and played.
    // Without a channel list the channel stays null and PrepareChannel answers false.
    thread::CCriticalLock lock(m_sets.Lock());
    channel = m_sets.GetOrCreateSet(set).GetChannelByName(name);
  }
  if (!PrepareChannel(channel, name)) return false;
  return channel->Buffer()->Play();
}

bool CMerritSound::PlaySetMemorySound(int set, const void* data, int size, int startMs)
{
  // Tested before the cast to unsigned, where a size of -1 would become 4294967295.
  if (!data || size <= 0) return false;
  // The set is asked with the address of the bytes, not with their content.
  CSoundChannel* channel = m_sets.GetSetChannel(set, reinterpret_cast<uintptr_t>(data));
  if (!channel || !channel->Load(data, static_cast<uint32_t>(size))) return false;
  // Seeking needs the loaded sound, so it stands between Load and Play. Its answer is not used: a
  // refused position does not keep the sound from playing.
  channel->Buffer()->Seek(startMs);
  ApplyVolume(channel);
  return channel->Buffer()->Play();
}

}  // namespace nembo
