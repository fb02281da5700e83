#pragma once
// A plain picture for the tests' writers and checks: R, G, B, A per pixel, rows packed.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport::writers {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Picture() = default;
  Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4) {}
  uint8_t* At(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const uint8_t* At(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

// Random bytes from a fixed generator, so every run sees the same picture.
Picture RandomPicture(int width, int height, uint32_t seed);
// Smooth gradients with a few edges: the kind of picture a game draws, which packs well.
Picture GradientPicture(int width, int height);

}  // namespace testsupport::writers
