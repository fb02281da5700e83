/*
 * Plays sounds in two channel sets of the sound engine's core, and sets up and releases those
 * sets. The core is asked for at each use rather than kept, so sounds and the manager can be made
 * before it exists, and calls without a core do nothing.
 */
#include "parts/sprites/parts_sound.h"

#include <utility>

#include "media/nembo/sound_core.h"

namespace parts::sprites {

CSound::CSound(SoundCoreSource core, int32_t set, std::string name)
    : m_core(std::move(core)), m_set(set), m_name(std::move(name))
{
}

CSound::CSound(SoundCoreSource core, int32_t set, const void* data, int32_t size)
    : m_core(std::move(core)), m_set(set), m_data(data), m_size(size)
{
}

bool CSound::Play()
{
  nembo::CMerritSound* core = m_core ? m_core() : nullptr;
  if (!core) return false;
  // The data pointer alone decides: a sound made from null data is played by its name, which is
  // then empty.
  return m_data ? core->PlaySetMemorySound(m_set, m_data, m_size, 0) : core->PlaySetSound(m_set, m_name);
}

ISound* CreatePartSound(const SSpriteServices& services, const std::string& name)
{
  // The new sound belongs to the caller, who must release it.
  return new CSound(services.soundCore, kPartSoundSet, name);
}

ISound* CreateFlatSound(const SSpriteServices& services, const std::string& name)
{
  return new CSound(services.soundCore, kFlatSoundSet, name);
}

ISound* CreateFlatMemorySound(const SSpriteServices& services, const void* data, int32_t size)
{
  return new CSound(services.soundCore, kFlatSoundSet, data, size);
}

CSoundManager::~CSoundManager()
{
  ReleaseSet(kFlatSoundSet);
  ReleaseSet(kPartSoundSet);
}

void CSoundManager::SetChannelSetOptions()
{
  constexpr int kRetriggerMs = 50;
  nembo::CMerritSound* core = m_services ? m_services->SoundCore() : nullptr;
  if (!core) return;
  core->Sets().SetOptions(kFlatSoundSet, kRetriggerMs, true);
  core->Sets().SetOptions(kPartSoundSet, kRetriggerMs, true);
}

bool CSoundManager::ReleaseSet(int32_t set)
{
  nembo::CMerritSound* core = m_services ? m_services->SoundCore() : nullptr;
  // False can also be the core's own answer for the set, not just a lack of core.
  return core && core->Sets().ReleaseSet(set);
}

}  // namespace parts::sprites
