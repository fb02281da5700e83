// The "TorvinEngine" functions 226-233: picking, ground height, moving, path search.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> PickingBodies() { return {}; }

}  // namespace engine3d::library
