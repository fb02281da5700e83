#pragma once
// The version of a 3D layer's state record, the record a 3D layer part keeps in the parts
// save data (docs/save-format.md, "3D layer state"). A load takes this version only.
#include <cstdint>

namespace engine3d::core {

inline constexpr int32_t kLayerStateVersion = 1;  // the clear colour

}  // namespace engine3d::core
