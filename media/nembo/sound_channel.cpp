#include "media/nembo/sound_channel.h"

#include <algorithm>

namespace nembo {

bool CSoundChannel::Load(const void* data, uint32_t size)
{
  if (!m_player->Load(data, size)) return false;
  AfterLoad();
  m_name.clear();
  return true;
}

bool CSoundChannel::LoadMemory(const std::string& name, IMemory* memory)
{
  if (!memory) return false;
  if (!m_player->Load(memory->GetData(), static_cast<uint32_t>(memory->GetSize()))) return false;
  AfterLoad();
  m_name = name;
  return true;
}

void CSoundChannel::AfterLoad()
{
  m_group = DefaultGroup(m_streaming);
  m_player->SetLoopCount(m_streaming ? 0 : 1);
}

CSoundChannelList::~CSoundChannelList()
{
  for (CSoundChannel* channel : m_channels) {
    channel->Player()->Unload();
    delete channel;
  }
  m_channels.clear();
  if (m_factory) m_factory->Release();
}

bool CSoundChannelList::Init(ISoundBufferFactory* factory, ITimer* timer)
{
  if (m_factory || !factory) return false;
  factory->AddRef();
  m_factory = factory;
  m_timer = timer;
  return true;
}

CSoundChannel* CSoundChannelList::CreateChannel(bool streaming)
{
  if (!m_factory) return nullptr;
  ISoundBuffer* buffer = m_factory->CreateBuffer(streaming);
  if (!buffer) return nullptr;
  auto* channel = new CSoundChannel(new CSoundPlayer(buffer, m_timer), streaming);
  thread::CCriticalLock lock(m_lock);
  m_channels.push_back(channel);
  return channel;
}

bool CSoundChannelList::ReleaseChannel(CSoundChannel* channel)
{
  if (!channel) return false;
  thread::CCriticalLock lock(m_lock);
  const bool unloaded = channel->Player()->Unload();
  m_channels.remove(channel);
  delete channel;
  return unloaded;
}

void CSoundChannelList::ForEachChannel(const std::function<void(CSoundChannel*)>& visit)
{
  thread::CCriticalLock lock(m_lock);
  for (CSoundChannel* channel : m_channels) visit(channel);
}

}  // namespace nembo
