// The "TorvinEngine" functions 132-136: skeleton and collision-shape drawing, the particle-effect file.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> DebugEffectFileBodies() { return {}; }

}  // namespace engine3d::library
