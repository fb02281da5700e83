/*
 * Gathers the state of a 3D instance that the particle code needs for one frame into a single
 * value.
 */
#include "engine3d/particles/particle_frame.h"

#include <algorithm>

#include "engine3d/particles/particle_effect.h"

namespace engine3d::particles {

SParticleInstance SParticleInstance::From(geometry::CInstance& instance, const TargetFrameLookup* lookup)
{
  SParticleInstance out;
  out.instance = &instance;
  // Null when the instance's effect is absent or of another type; callers test this.
  out.definition = dynamic_cast<const CParticleEffect*>(instance.particleEffect);
  out.frame = instance.motionState.frame;
  out.playing = instance.motionState.mode != 0;
  out.world = instance.GetWorldMatrix();
  out.rotation = instance.GetRotationMatrix();
  out.position = instance.GetPos();
  // Targets without a slot value stay -1; surplus slot values are dropped.
  out.targets.fill(-1);
  const size_t n = std::min(out.targets.size(), instance.slotValues.size());
  std::copy_n(instance.slotValues.begin(), n, out.targets.begin());
  out.lookup = lookup;
  return out;
}

}  // namespace engine3d::particles
