#pragma once
// The versions of the two images the scenario library saves into the program's int arrays
// (docs/save-format.md, "Message log image" and "Scene list image"). A load takes the
// version written here only.
#include <cstdint>

namespace lorvane {

inline constexpr uint32_t kLogImageVersion = 1;   // "ADL"
inline constexpr int32_t kSceneImageVersion = 3;  // "ADS"

}  // namespace lorvane
