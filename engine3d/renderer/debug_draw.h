#pragma once
// Pieces of the renderer's debug displays: the colour product its line vertices carry, the
// pass a line list is drawn in and the vertex both debug drawables write.
#include <cstdint>

#include "engine3d/renderer/draw_instance.h"
#include "foundation/math3d/math3d.h"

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

// One 88-byte model vertex of a debug line: the position, the colour, second colour
// 0xFFFFFFFF and every other field 0.
void WriteDebugVertex(uint8_t* vertex, const math3d::S3D& position, uint32_t colour);

}  // namespace engine3d::renderer
