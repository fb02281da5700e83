#pragma once
// The particle effects' sound player over the program's sound engine: channel set options
// and sounds held in memory go to the engine core the lookup gives now, so the player
// follows the engine as it is made again or destroyed. Main thread only.
#include <functional>
#include <utility>

#include "engine3d/particles/particle_effect_view.h"

namespace nembo {
class CMerritSound;
}

namespace assembly {

class CEffectSoundPlayer final : public engine3d::particles::IEffectSoundPlayer {
public:
  // Returns the engine core now; null while there is none.
  using CoreLookup = std::function<nembo::CMerritSound*()>;

  explicit CEffectSoundPlayer(CoreLookup core) : m_core(std::move(core)) {}

  // False while there is no engine core.
  bool SetChannelSetOptions(int set, int retriggerMs, bool overlap) override;
  bool HasSetManager() override;
  bool PlaySetMemorySound(int set, const void* data, int size, int startMs) override;

private:
  nembo::CMerritSound* Core() const { return m_core ? m_core() : nullptr; }

  CoreLookup m_core;
};

// The process's player, over the sound engine of the sound row.
engine3d::particles::IEffectSoundPlayer* ProcessEffectSoundPlayer();

}  // namespace assembly
