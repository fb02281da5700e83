#pragma once
// The particle effect an instance holds, written back to its ".3de" file or to another
// path, and its frame range. Entry thread only.
#include <cstdint>
#include <string_view>

#include "engine3d/geometry/instance.h"
#include "engine3d/particles/particle_effect.h"

namespace engine3d::library {

// Null unless the instance holds a loaded particle effect.
particles::CParticleEffect* HeldEffect(geometry::CInstance& instance);
// Writes the effect to its own file; false without an effect, for one with no name, or
// when the write fails.
bool SaveHeldEffect(geometry::CInstance& instance);
// Writes the effect to `path`, which becomes the effect's file only once it was written.
bool SaveHeldEffectAs(geometry::CInstance& instance, std::string_view path);
// The smallest first and largest last frame of the effect's objects (0, 0 for none);
// false, nothing written, without an effect.
bool GetHeldEffectFrameRange(geometry::CInstance& instance, int32_t& first, int32_t& last);

}  // namespace engine3d::library
