#pragma once
// Pieces of the renderer's debug displays: the colour product its line vertices carry and
// the pass a line list is drawn in.
#include <cstdint>

#include "engine3d/renderer/draw_instance.h"

namespace engine3d::renderer {

// Each 8-bit channel of two 0xAARRGGBB colours multiplied: a × b / 255, truncated.
constexpr uint32_t MulColor(uint32_t a, uint32_t b)
{
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t channel = ((a >> shift) & 0xFFu) * ((b >> shift) & 0xFFu) / 255u;
    out |= channel << shift;
  }
  return out;
}

// Line lists with a depth test or depth writes are drawn with the opaque drawables; those
// with neither over everything in the overlay pass.
constexpr bool LineListDrawsInPass(int32_t pass, bool depthTest, bool depthWrite)
{
  return (depthTest || depthWrite) ? pass == kPassOpaque : pass == kPassOverlay;
}

}  // namespace engine3d::renderer
