// The "TorvinEngine" functions 163-225: the scene's render parameters.
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

std::span<const TorvinBodyRow> RenderParameterBodies() { return {}; }

}  // namespace engine3d::library
