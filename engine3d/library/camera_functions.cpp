// The "TorvinEngine" functions 137-162: the camera, depth of field, light direction, render and shadow lists.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> CameraBodies() { return {}; }

}  // namespace engine3d::library
