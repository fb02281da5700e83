// The "TorvinEngine" functions 246-262: particle-effect editing and the definition reloads.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> EffectEditingBodies() { return {}; }

}  // namespace engine3d::library
