/*
 * Checks the plain arithmetic that turns a draw request into shader keys, a blend state index and
 * shader constants, without a graphics device. The selector tests run tables of requests whose
 * expected keys are sums of independent bits, so a failing number can be split to see which
 * request field went wrong. The last test pins the order and scaling of the constants that go with
 * those keys.
 */
#include "graphics/glrenderer/sprite_shader_keys.h"

#include <gtest/gtest.h>

namespace {

using namespace glrenderer;

// The pixel key is the blend type plus 4 for multiply alpha, 8 for texture alpha, 16 for add
// colour, 32 for multiply colour, 64 for the clipper, 128 for YUV and 512 for slots. The vertex
// key is 256 plus 1 for w, 2 for the clipper and 4 for slots, so a slotted request with w gives
// 261.
TEST(SpriteShaderKeys, SpriteKeysAndBlendStates)
{
  auto req = [](int type, bool texAlpha, uint32_t mul, uint32_t add, bool clipper, bool yuv, bool w) {
    SpriteShaderRequest r;
    r.blendType = type, r.textureHasAlpha = texAlpha, r.mulColor = mul, r.addColor = add;
    r.alphaClipper = clipper, r.yuv = yuv, r.wFromTexcoord1 = w;
    return r;
  };
  auto slotted = [](SpriteShaderRequest r) {
    r.textureSlots = true;
    return r;
  };
  // Types 0 and 1 each have two blend states, the higher one for requests with some source of
  // alpha: 0 or 1, and 2 or 3. Type 3 gives 4 with or without alpha.
  const struct {
    SpriteShaderRequest r;
    uint32_t vs, ps;
    int blend;
  } cases[] = {
      {req(0, false, 0xFFFFFFFF, 0, false, false, false), 256, 0, 0},  // opaque white sprite
      {req(0, false, 0x80FFFFFF, 0, false, false, true), 257, 4, 1},   // multiply alpha 128
      {req(2, true, 0xFFFFFFFF, 0, false, false, true), 257, 10, 5},   // multiply blend, texture alpha
      {req(1, false, 0xFFFFFFFF, 0, false, false, false), 256, 1, 2},
      {req(1, true, 0xFFFFFFFF, 0, false, false, false), 256, 9, 3},
      {req(3, false, 0xFFFFFFFF, 0, false, false, false), 256, 3, 4},
      {req(0, false, 0xFFFFFFFF, 0xFF000000, false, false, false), 256, 0, 0},  // add alpha is ignored
      {req(0, false, 0xFFFFFFFF, 0x00000001, false, false, false), 256, 16, 0},
      {req(0, false, 0xFFFFFFFE, 0, false, false, false), 256, 32, 0},
      {req(0, false, 0xFFFFFFFF, 0, true, false, true), 259, 64, 1},  // the clipper counts as alpha
      {req(3, true, 0x00000000, 0x00FFFFFF, true, true, true), 259, 255, 4},
      // Texture slots: their own vertex and pixel keys, blend states as without them.
      {slotted(req(0, true, 0xFFFFFFFF, 0, false, false, true)), 261, 520, 1},
      {slotted(req(3, true, 0x00000000, 0x00FFFFFF, true, true, true)), 263, 767, 4},
  };
  for (const auto& c : cases) {
    ShaderSelection s;
    ASSERT_TRUE(SelectSpriteShader(c.r, &s)) << c.ps;
    EXPECT_EQ(s.vertexKey, c.vs) << c.ps;
    EXPECT_EQ(s.pixelKey, c.ps);
    EXPECT_EQ(s.blendIndex, c.blend) << c.ps;
  }
  ShaderSelection s;
  // A type has only two bits in the key; 4 would spill into the multiply alpha bit, so it must be
  // refused.
  EXPECT_FALSE(SelectSpriteShader(req(4, false, 0xFFFFFFFF, 0, false, false, false), &s));
  EXPECT_FALSE(SelectSpriteShader(req(-1, false, 0xFFFFFFFF, 0, false, false, false), &s));
}

TEST(SpriteShaderKeys, TransformedKeysAndBlendStates)
{
  const struct {
    TransformedShaderRequest r;
    uint32_t ps;
    int blend;
  } cases[] = {{{true, false, false, false, 0xFFFFFFFF}, 16, 0},
               {{false, true, true, false, 0xFFFFFFFF}, 12, 1},
               {{true, false, false, true, 0x00FFFFFF}, 19, 0},
               {{true, true, true, true, 0xFFFFFFFE}, 31, 1}};
  // Key 19 is 16 for the texture plus 3 for the last flag and the multiply colour, and it still
  // selects blend state 0.
  for (const auto& c : cases) {
    const ShaderSelection s = SelectTransformedShader(c.r);
    EXPECT_EQ(s.vertexKey, 32u);
    EXPECT_EQ(s.pixelKey, c.ps);
    EXPECT_EQ(s.blendIndex, c.blend) << c.ps;
  }
}

TEST(SpriteShaderKeys, ConstantsFromColoursAndSizes)
{
  SpriteShaderRequest r;
  r.mulColor = 0x80FF0001;
  r.addColor = 0xFF102030;
  r.clipLeft = 1, r.clipTop = 2, r.clipRight = 3, r.clipBottom = 4;
  r.clipTextureWidth = 4, r.clipTextureHeight = 0;
  // Colours are packed with alpha in the top byte but come out red first. The add colour's alpha
  // of 0xFF is dropped to 0. A clip texture width of 4 becomes 1 / 4 = 0.25, and a height of 0
  // gives 0 instead of a division by zero.
  const std::array<float, 16> c = SpritePixelConstants(r);
  const std::array<float, 16> expected = {1.0000001f,
                                          0,
                                          0.003921569f,
                                          128 * 0.003921569f,
                                          16 * 0.003921569f,
                                          32 * 0.003921569f,
                                          48 * 0.003921569f,
                                          0,
                                          1,
                                          2,
                                          3,
                                          4,
                                          0.25f,
                                          0,
                                          0,
                                          0};
  for (size_t i = 0; i < c.size(); ++i) EXPECT_FLOAT_EQ(c[i], expected[i]) << i;
  // Read as scale and offset, the first maps clip y = 1 to -240 + 240 = 0, the top row. The second
  // goes the other way: pixel x = 4 of 4 gives 4 * 0.5 - 1 = 1.
  EXPECT_EQ(SpriteToScreen(640, 480), (std::array<float, 4>{320, -240, 320, 240}));
  EXPECT_EQ(TransformedToScreen(4, 8), (std::array<float, 4>{0.5f, -0.25f, -1, 1}));
  // Exact equality pins the scale factor itself, which takes 255 slightly above 1.
  EXPECT_EQ(ColorToFloats(0xFFFFFFFF)[3], 255 * 0.003921569f);
}

}  // namespace
