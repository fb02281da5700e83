// The "TorvinEngine" functions 234-245: the scene as a whole.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> SceneStateBodies() { return {}; }

}  // namespace engine3d::library
