/*
 * Replaces the sound in a channel's output buffer and keeps the list that owns the channels. Both
 * ways of loading go through Reload, and the name changes only after the load has succeeded. The
 * list makes its channels from the factory given to Init, so Init has to come before
 * CreateChannel.
 */
#include "media/nembo/sound_channel.h"

#include <algorithm>

namespace nembo {

bool CSoundChannel::Reload(const void* data, uint32_t size)
{
  m_fade.Stop();
  m_buffer->Stop();
  m_buffer->Unload();
  if (!m_buffer->Load(data, size)) return false;
  // Each successful load puts the group and loop count back to their defaults, so a caller's own
  // group must be set after loading.
  m_group = DefaultGroup(m_streaming);
  m_buffer->SetLoopCount(m_streaming ? 0 : 1);
  return true;
}

bool CSoundChannel::Load(const void* data, uint32_t size)
{
  if (!Reload(data, size)) return false;
  m_name.clear();
  return true;
}

bool CSoundChannel::LoadMemory(const std::string& name, IMemory* memory)
{
  if (!memory || !Reload(memory->GetData(), static_cast<uint32_t>(memory->GetSize()))) return false;
  m_name = name;
  return true;
}

bool CSoundChannel::Unload()
{
  m_fade.Stop();
  m_buffer->Stop();
  return m_buffer->Unload();
}

CSoundChannelList::~CSoundChannelList()
{
  for (CSoundChannel* channel : m_channels) {
    channel->Unload();
    delete channel;
  }
  m_channels.clear();
}

bool CSoundChannelList::Init(ISoundBufferFactory* factory, ITimer* timer)
{
  if (m_factory || !factory) return false;
  m_factory = common::CRef<ISoundBufferFactory>::Share(factory);
  m_timer = timer;
  return true;
}

CSoundChannel* CSoundChannelList::CreateChannel(bool streaming)
{
  if (!m_factory) return nullptr;
  ISoundBuffer* buffer = m_factory->CreateBuffer(streaming);
  if (!buffer) return nullptr;
  auto* channel = new CSoundChannel(buffer, m_timer, streaming);
  // The buffer and the channel are made before the lock is taken; it covers only the insertion.
  thread::CCriticalLock lock(m_lock);
  m_channels.push_back(channel);
  return channel;
}

bool CSoundChannelList::ReleaseChannel(CSoundChannel* channel)
{
  if (!channel) return false;
  thread::CCriticalLock lock(m_lock);
  const bool unloaded = channel->Unload();
  m_channels.remove(channel);
  delete channel;
  return unloaded;
}

void CSoundChannelList::ForEachChannel(const std::function<void(CSoundChannel*)>& visit)
{
  thread::CCriticalLock lock(m_lock);
  // The lock is held during `visit`, which must not release the channel it is given: that would
  // erase the node the loop stands on.
  for (CSoundChannel* channel : m_channels) visit(channel);
}

}  // namespace nembo
