// The "TorvinEngine" functions 47-65: the motion slots.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> MotionBodies() { return {}; }

}  // namespace engine3d::library
