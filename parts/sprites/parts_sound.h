#pragma once
// The parts' sounds: a sound names a sound (or holds a sound file's bytes) and plays in one
// multi-channel set of the sound engine's core it is made with, set 3 for the on-cursor and click sounds of parts,
// set 2 for the sounds of flat animations. The set's re-trigger rules decide what happens
// to a sound still playing. The sound manager releases both sets when it ends.
#include <cstdint>
#include <string>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "parts/sprites/sprite_services.h"

namespace parts::sprites {

inline constexpr int32_t kFlatSoundSet = 2;
inline constexpr int32_t kPartSoundSet = 3;

class ISound : public IInterface {
public:
  // False when the sound engine has no core.
  virtual bool Play() = 0;

protected:
  virtual ~ISound() = default;
};

class CSound final : public common::CPlainRefCount<ISound> {
public:
  // A named sound of the set, played in the core `core` answers at each play.
  CSound(SoundCoreSource core, int32_t set, std::string name);
  // A sound file's bytes, not copied: the owner keeps them alive as long as the sound.
  CSound(SoundCoreSource core, int32_t set, const void* data, int32_t size);

  bool Play() override;
  int32_t GetSet() const { return m_set; }
  const std::string& GetName() const { return m_name; }

private:
  SoundCoreSource m_core;
  int32_t m_set;
  std::string m_name;
  const void* m_data = nullptr;
  int32_t m_size = 0;
};

// Made with count 1, playing in the services' sound core; a part's sound (set 3) and a
// flat's sound (set 2).
ISound* CreatePartSound(const SSpriteServices& services, const std::string& name);
ISound* CreateFlatSound(const SSpriteServices& services, const std::string& name);
ISound* CreateFlatMemorySound(const SSpriteServices& services, const void* data, int32_t size);

class CSoundManager {
public:
  // The sets of the services' sound core (borrowed: the services outlive the manager;
  // null: none).
  explicit CSoundManager(const SSpriteServices* services) : m_services(services) {}
  // Releases set 2, then set 3 (every channel stopped and deleted) when the sound engine
  // has a core.
  virtual ~CSoundManager();
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // The sets' options at engine start: a re-trigger threshold of 50 ms, overlap allowed.
  void SetChannelSetOptions();
  // Stops and deletes every channel of the set; false without a sound engine core.
  bool ReleaseSet(int32_t set);

private:
  const SSpriteServices* m_services;
};

}  // namespace parts::sprites
