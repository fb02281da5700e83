// The "TorvinEngine" functions 93-131: collision shapes and model queries.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> CollisionQueryBodies() { return {}; }

}  // namespace engine3d::library
