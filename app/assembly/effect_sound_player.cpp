/*
 * Forwards each call to the sound engine core that the lookup returns at that moment, and answers
 * false when there is none.
 */
#include "app/assembly/effect_sound_player.h"

#include "app/assembly/sound_rows.h"
#include "media/nembo/sound_core.h"

namespace assembly {

bool CEffectSoundPlayer::SetChannelSetOptions(int set, int retriggerMs, bool overlap)
{
  nembo::CMerritSound* core = Core();
  // False can mean a missing core or a refusal by the channel sets.
  return core && core->Sets().SetOptions(set, retriggerMs, overlap);
}

// The channel sets live with the engine core.
bool CEffectSoundPlayer::HasSetManager() { return Core() != nullptr; }

bool CEffectSoundPlayer::PlaySetMemorySound(int set, const void* data, int size, int startMs)
{
  nembo::CMerritSound* core = Core();
  return core && core->PlaySetMemorySound(set, data, size, startMs);
}

engine3d::particles::IEffectSoundPlayer* ProcessEffectSoundPlayer()
{
  // Lives until the process ends and holds no core itself.
  static CEffectSoundPlayer player([] { return SoundCore(); });
  return &player;
}

}  // namespace assembly
