#include "parts/sprites/parts_sound.h"

#include <utility>

#include "media/nembo/library/sound_library.h"
#include "media/nembo/nembo_sound_engine.h"

namespace parts::sprites {

CSound::CSound(int32_t set, std::string name) : m_set(set), m_name(std::move(name)) {}

CSound::CSound(int32_t set, const void* data, int32_t size) : m_set(set), m_data(data), m_size(size) {}

bool CSound::Play()
{
  if (!m_data) return nembo::library::PlaySetSound(m_set, m_name);
  nembo::CNemboSoundEngine* engine = nembo::GetNemboSoundEngine();
  nembo::CMerritSound* core = engine ? engine->Core() : nullptr;
  return core && core->PlaySetMemorySound(m_set, m_data, m_size, 0);
}

ISound* CreatePartSound(const std::string& name) { return new CSound(kPartSoundSet, name); }
ISound* CreateFlatSound(const std::string& name) { return new CSound(kFlatSoundSet, name); }
ISound* CreateFlatMemorySound(const void* data, int32_t size) { return new CSound(kFlatSoundSet, data, size); }

CSoundManager::~CSoundManager()
{
  ReleaseSet(kFlatSoundSet);
  ReleaseSet(kPartSoundSet);
}

void CSoundManager::SetChannelSetOptions()
{
  constexpr int kRetriggerMs = 50;
  nembo::library::SetSetOptions(kFlatSoundSet, kRetriggerMs, true);
  nembo::library::SetSetOptions(kPartSoundSet, kRetriggerMs, true);
}

bool CSoundManager::ReleaseSet(int32_t set) { return nembo::library::ReleaseSet(set); }

}  // namespace parts::sprites
