#pragma once
// The version of the renderer engine's state record, the record a 3D layer keeps for its
// plug-in's engine (docs/save-format.md, "3D engine record"). A load takes this version only.
#include <cstdint>

namespace engine3d::renderer {

inline constexpr uint32_t kEngineStateVersion = 0;

}  // namespace engine3d::renderer
