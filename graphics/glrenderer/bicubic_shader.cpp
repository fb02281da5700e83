/*
 * Computes the tap weights and constants of the bicubic filter and links its shader program.
 */
#include "graphics/glrenderer/bicubic_shader.h"

#include "graphics/glrenderer/sprite_shader_source.h"

namespace glrenderer {

std::array<float, 4> CatmullRomWeights(float f)
{
  // The cubics are in nested form. At f = 0 the weights are 0, 1, 0, 0; at 0.5 they are -0.0625,
  // 0.5625, 0.5625, -0.0625.
  return {((-0.5f * f + 1.0f) * f - 0.5f) * f, (1.5f * f - 2.5f) * f * f + 1.0f, ((-1.5f * f + 2.0f) * f + 0.5f) * f,
          (0.5f * f - 0.5f) * f * f};
}

std::array<float, 4> BicubicConstants(int sourceWidth, int sourceHeight, int textureWidth, int textureHeight)
{
  return {float(textureWidth), float(textureHeight), float(sourceWidth), float(sourceHeight)};
}

uint32_t CreateBicubicProgram(std::string* log)
{
  return LinkShaderProgram(ShaderResourceText(kBicubicVertexResource, "VSO"),
                           ShaderResourceText(kBicubicPixelResource, "PSO"), log);
}

}  // namespace glrenderer
