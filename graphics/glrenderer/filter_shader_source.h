#pragma once
// GLSL of the four screen filters. They draw quads given in target pixels; the pixel
// stage reads its registers (shader_constants_3d.h) as one block of 32 vec4s and its
// pictures from units 0 (source), 1 (blurred picture) and 2 (depth).
#include <cstdint>
#include <string>

namespace glrenderer {

std::string FilterVertexSource();
// The pixel shader of a filter number; empty for numbers without one.
std::string FilterPixelSource(uint32_t filterNumber);

}  // namespace glrenderer
