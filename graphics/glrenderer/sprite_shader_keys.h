#pragma once
// How a sprite draw picks its shaders and blend state, and the constants it uploads.
// Colours arrive as 0xAARRGGBB; each byte becomes byte x 0.003921569.
#include <array>
#include <cstdint>

namespace glrenderer {

// A batched sprite draw samples each quad's picture from one of up to this many textures:
// slot 0 on unit 0 (as an unbatched draw), slot k > 0 on unit 7 + k, past the device's
// stages. The quad's slot arrives in TEXCOORD1.y.
inline constexpr int kMaxSpriteTextureSlots = 8;
constexpr int SpriteSlotUnit(int slot) { return slot == 0 ? 0 : 7 + slot; }

struct SpriteShaderRequest {
  bool wFromTexcoord1 = false;
  bool textureSlots = false;  // the picture comes from the quad's slot, not unit 0 alone
  int blendType = 0;          // 0 normal, 1 add, 2 multiply, 3 screen
  bool textureHasAlpha = false;
  uint32_t mulColor = 0xFFFFFFFF;
  uint32_t addColor = 0;
  bool yuv = false;
  bool alphaClipper = false;
  float clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  float clipTextureWidth = 0, clipTextureHeight = 0;
  int targetWidth = 0, targetHeight = 0;
};

struct TransformedShaderRequest {
  bool texture = false;
  bool vertexColor = false;
  bool vertexAlpha = false;
  bool textureAlpha = false;
  uint32_t mulColor = 0xFFFFFFFF;
};

struct ShaderSelection {
  uint32_t vertexKey = 0;
  uint32_t pixelKey = 0;
  int blendIndex = 0;
};

// False for a blend type outside 0..3, which would spill into the next key bit. Texture
// slots add 4 to the vertex key and 512 to the pixel key.
bool SelectSpriteShader(const SpriteShaderRequest& request, ShaderSelection* out);
ShaderSelection SelectTransformedShader(const TransformedShaderRequest& request);

// (R, G, B, A) of a colour.
std::array<float, 4> ColorToFloats(uint32_t argb);

// The sprite set's constants: the vertex stage's ToScreen and the pixel stage's 64 bytes
// (MulColor, AddColor with alpha 0, the clip rectangle, the clip texture's reciprocal
// size with 1 / 0 written as 0).
std::array<float, 4> SpriteToScreen(int width, int height);
std::array<float, 16> SpritePixelConstants(const SpriteShaderRequest& request);
// The transformed set's ToScreen for a W x H target.
std::array<float, 4> TransformedToScreen(int width, int height);

}  // namespace glrenderer
