#pragma once
// The rectangle of a picture that a sprite shows or tests: (x, y, width, height) in
// pixels; an empty one means the whole picture (each kind says when it counts as empty).
#include <cstdint>

namespace parts::sprites {

struct SArea {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SArea&) const = default;
};

}  // namespace parts::sprites
