#pragma once
// Compares rendered pixels with a CPU reference. On failure the actual, expected and
// difference pictures are written as "<name>.actual.png", "<name>.expected.png" and
// "<name>.diff.png" in the working directory, and the message names the first pixel
// that differs by more than the tolerance.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace testsupport::gpu {

struct PixelView {
  const uint8_t* bytes = nullptr;  // R, G, B, A per pixel
  int width = 0;
  int height = 0;
  int pitch = 0;
};

::testing::AssertionResult ComparePixels(const std::string& name, const PixelView& actual, const PixelView& expected,
                                         int tolerance = 1);

}  // namespace testsupport::gpu
