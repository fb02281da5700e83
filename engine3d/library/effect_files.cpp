/*
 * Guards the saving of an instance's particle effect, in place or elsewhere, and the reading of
 * its frame range; each returns false when the instance holds no such effect.
 */
#include "engine3d/library/effect_files.h"

#include <string>

namespace engine3d::library {

particles::CParticleEffect* HeldEffect(geometry::CInstance& instance)
{
  return dynamic_cast<particles::CParticleEffect*>(instance.particleEffect);
}

bool SaveHeldEffect(geometry::CInstance& instance)
{
  const particles::CParticleEffect* effect = HeldEffect(instance);
  return effect && !effect->name.empty() && effect->Save(effect->path);
}

bool SaveHeldEffectAs(geometry::CInstance& instance, std::string_view path)
{
  particles::CParticleEffect* effect = HeldEffect(instance);
  if (!effect || !effect->Save(path)) return false;
  // Changed only after a successful save, so later saves in place go to the new file.
  effect->path = std::string(path);
  return true;
}

bool GetHeldEffectFrameRange(geometry::CInstance& instance, int32_t& first, int32_t& last)
{
  const particles::CParticleEffect* effect = HeldEffect(instance);
  if (!effect) return false;
  effect->GetFrameRange(first, last);
  return true;
}

}  // namespace engine3d::library
