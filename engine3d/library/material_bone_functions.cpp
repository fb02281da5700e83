// The "TorvinEngine" functions 66-92: materials and bones.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> MaterialBoneBodies() { return {}; }

}  // namespace engine3d::library
