/*
 * Turns the state of a 2D draw into the integers that name its shader pair, a blend state index
 * and the float constants the shaders read. Nothing is kept between calls, so one draw must pass
 * the same request to SelectSpriteShader and SpritePixelConstants, or its program and its
 * constants disagree.
 */
#include "graphics/glrenderer/sprite_shader_keys.h"

namespace glrenderer {
namespace {

constexpr float kByteScale = 0.003921569f;

float Reciprocal(float v) { return v == 0.0f ? 0.0f : 1.0f / v; }

}  // namespace

bool SelectSpriteShader(const SpriteShaderRequest& r, ShaderSelection* out)
{
  // Tested before anything is written, so `out` keeps its old contents on false.
  if (r.blendType < 0 || r.blendType > 3) return false;
  const bool mulAlpha = (r.mulColor >> 24) < 255;
  const bool mulRgb = (r.mulColor & 0xFFFFFF) != 0xFFFFFF;
  // Only the RGB of the add colour counts: 0xFF000000 sets no key bit.
  const bool addRgb = (r.addColor & 0xFFFFFF) != 0;
  // Slots and clipper without the texcoord flag give 256 + 4 + 2 = 262.
  out->vertexKey = 256 + 4 * uint32_t(r.textureSlots) + 2 * uint32_t(r.alphaClipper) + uint32_t(r.wFromTexcoord1);
  // Add blending (1) with mulColor 0x80FFFFFF (4) and a texture with alpha (8) gives 13. Without
  // slots the sum is at most 255, which stays below the vertex keys.
  out->pixelKey = 512 * uint32_t(r.textureSlots) + uint32_t(r.blendType) + 4 * uint32_t(mulAlpha) +
                  8 * uint32_t(r.textureHasAlpha) + 16 * uint32_t(addRgb) + 32 * uint32_t(mulRgb) +
                  64 * uint32_t(r.alphaClipper) + 128 * uint32_t(r.yuv);
  const bool anyAlpha = r.textureHasAlpha || mulAlpha || r.alphaClipper;
  // Rows are blend types, the column tells whether any alpha is in play; multiply and screen use
  // one state for both.
  static constexpr int kBlend[4][2] = {{0, 1}, {2, 3}, {5, 5}, {4, 4}};
  out->blendIndex = kBlend[r.blendType][anyAlpha ? 1 : 0];
  return true;
}

ShaderSelection SelectTransformedShader(const TransformedShaderRequest& r)
{
  ShaderSelection s;
  s.vertexKey = 32;
  s.pixelKey = 16 * uint32_t(r.texture) + 8 * uint32_t(r.vertexColor) + 4 * uint32_t(r.vertexAlpha) +
               2 * uint32_t(r.textureAlpha) + uint32_t(r.mulColor != 0xFFFFFFFF);
  s.blendIndex = r.vertexAlpha ? 1 : 0;
  return s;
}

std::array<float, 4> ColorToFloats(uint32_t argb)
{
  return {float((argb >> 16) & 0xFF) * kByteScale, float((argb >> 8) & 0xFF) * kByteScale,
          float(argb & 0xFF) * kByteScale, float(argb >> 24) * kByteScale};
}

std::array<float, 4> SpriteToScreen(int width, int height)
{
  return {float(width) / 2, -float(height) / 2, float(width) / 2, float(height) / 2};
}

std::array<float, 16> SpritePixelConstants(const SpriteShaderRequest& r)
{
  const std::array<float, 4> mul = ColorToFloats(r.mulColor);
  const std::array<float, 4> add = ColorToFloats(r.addColor);
  return {mul[0],
          mul[1],
          mul[2],
          mul[3],
          add[0],
          add[1],
          add[2],
          0.0f,
          r.clipLeft,
          r.clipTop,
          r.clipRight,
          r.clipBottom,
          Reciprocal(r.clipTextureWidth),
          Reciprocal(r.clipTextureHeight),
          0.0f,
          0.0f};
}

std::array<float, 4> TransformedToScreen(int width, int height)
{
  // 800 x 600 gives (0.0025, -0.00333, -1, 1), so x = 800 lands on 1 and y = 600 on -1.
  return {Reciprocal(float(width)) * 2, -Reciprocal(float(height)) * 2, -1.0f, 1.0f};
}

}  // namespace glrenderer
