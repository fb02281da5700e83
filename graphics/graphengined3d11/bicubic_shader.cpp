/*
 * Builds the GPU program that resamples a texture with a 4 by 4 bicubic filter, along with the
 * constants it reads. The shader repeats the weight formula of CatmullRomWeights, so the two must
 * be changed together.
 */
#include "graphics/graphengined3d11/bicubic_shader.h"

#include "graphics/graphengined3d11/sprite_shader_source.h"
#include "platform/gpu/gl_draw.h"

namespace graphengined3d11 {
namespace {

// Mirrors CatmullRomWeights; texel (0, 0) is the first memory row, as everywhere.
const char* const kBicubicPixel = R"(#version 330 core
layout(std140) uniform PixelConstants { vec4 Sizes; };
uniform sampler2D DecaleMap;
in vec2 uv;
in vec4 tint;
out vec4 color;
vec4 Weights(float f)
{
  return vec4(((-0.5 * f + 1.0) * f - 0.5) * f, (1.5 * f - 2.5) * f * f + 1.0,
              ((-1.5 * f + 2.0) * f + 0.5) * f, (0.5 * f - 0.5) * f * f);
}
void main()
{
  vec2 p = uv * Sizes.xy - 0.5;
  vec2 base = floor(p);
  vec2 f = p - base;
  vec4 wx = Weights(f.x);
  vec4 wy = Weights(f.y);
  ivec2 last = ivec2(Sizes.zw) - 1;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 4; ++i) {
    vec4 row = vec4(0.0);
    for (int j = 0; j < 4; ++j) {
      ivec2 at = clamp(ivec2(base) + ivec2(j - 1, i - 1), ivec2(0), last);
      row += wx[j] * texelFetch(DecaleMap, at, 0);
    }
    sum += wy[i] * row;
  }
  color = clamp(sum, 0.0, 1.0);
}
)";

}  // namespace

// Weights for the texels at offsets -1, 0, 1 and 2, with f from 0 to 1. They sum to 1: f 0 gives
// 0, 1, 0, 0 and f 0.5 gives -0.0625, 0.5625, 0.5625, -0.0625.
std::array<float, 4> CatmullRomWeights(float f)
{
  return {((-0.5f * f + 1.0f) * f - 0.5f) * f, (1.5f * f - 2.5f) * f * f + 1.0f, ((-1.5f * f + 2.0f) * f + 0.5f) * f,
          (0.5f * f - 0.5f) * f * f};
}

// The order must match Sizes in the shader: the texture size scales uv to texels, and the source
// size clamps the fetches to the picture's edge.
std::array<float, 4> BicubicConstants(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight)
{
  return {float(textureWidth), float(textureHeight), float(sourceWidth), float(sourceHeight)};
}

uint32_t CreateBicubicProgram(std::string* log)
{
  const std::string vs = TransformedVertexSource(32);
  const uint32_t program = platform::gpu::CreateProgram(vs.c_str(), kBicubicPixel, log);
  if (!program) return 0;
  platform::gpu::BindProgramSampler(program, "DecaleMap", 0);
  platform::gpu::BindProgramBlock(program, "VertexConstants", 0);
  platform::gpu::BindProgramBlock(program, "PixelConstants", 1);
  return program;
}

}  // namespace graphengined3d11
