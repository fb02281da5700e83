/*
 * Draws small quads with the sprite and transformed programs and compares the pixels read back
 * with values worked out on the CPU. A request passes through its selector to get the keys, the
 * program is created from them, and the constants are uploaded and bound for both stages. The draw
 * then runs between BeginDraw and EndDraw, and CopyToSurface fetches the result for the
 * comparison. The tests select blend state 0 instead of the selected blend index, so the output of
 * the shader itself is what gets compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/sprite_shader_keys.h"
#include "graphics/glrenderer/sprite_shader_source.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/graph/graph.h"
#include "platform/gpu/gl_draw.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/writers/picture.h"

namespace {

using namespace glrenderer;
// The main picture and the target share this size, so a full-screen quad puts one texel on each
// pixel and the expected image can be indexed by the same x and y.
constexpr int kSize = 4;

class SpriteShaderTest : public DeviceTest {};

// The pixel formula on the CPU, from texel bytes at (x, y) and the chroma texel.
std::array<uint8_t, 4> Reference(const SpriteShaderRequest& r, const uint8_t* t, const uint8_t* half)
{
  // ColorToFloats returns red first, in the same channel order as the texel bytes, so one index
  // serves both.
  const std::array<float, 4> mul = ColorToFloats(r.mulColor), add = ColorToFloats(r.addColor);
  float c[3] = {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f};
  if (r.yuv) {
    // Luma comes from the pixel's own texel, while the two chroma values come from the second and
    // third bytes of the other texel. With all three at 0.5 the result stays close to grey: about
    // 0.50, 0.51 and 0.50.
    const float y = c[0], u = half[1] / 255.0f, v = half[2] / 255.0f;
    c[0] = 1.16364f * y - 0.00275f * u + 1.59907f * v - 0.87971f;
    c[1] = 1.16364f * y - 0.39128f * u - 0.81847f * v + 0.53433f;
    c[2] = 1.16364f * y + 2.02626f * u + 0.00177f * v - 1.09726f;
  }
  // These are the conditions that switch on the matching bits of the pixel key, so the formula
  // skips the same steps as the selected shader. The add colour's alpha plays no part.
  const bool mulAlpha = (r.mulColor >> 24) < 255, mulRgb = (r.mulColor & 0xFFFFFF) != 0xFFFFFF;
  const bool addRgb = (r.addColor & 0xFFFFFF) != 0;
  for (int i = 0; i < 3; ++i) {
    // The multiply has to come before the add. With 0xFFC0C0C0 and 0x00101010 a full texel byte of
    // 255 becomes 192 + 16 = 208.
    if (mulRgb) c[i] *= mul[size_t(i)];
    if (addRgb) c[i] += add[size_t(i)];
  }
  float a = t[3] / 255.0f;
  // With neither source of alpha, the texel's alpha byte passes through and the colour is not
  // weighted, even for types 2 and 3. If only the multiply colour has alpha, the texel's own alpha
  // counts as 1.
  if (r.textureHasAlpha || mulAlpha) {
    a = (r.textureHasAlpha ? t[3] / 255.0f : 1.0f) * (mulAlpha ? mul[3] : 1.0f);
    // Type 2 fades towards white, which changes nothing in a multiply blend: v = 0.2 at a = 0.5
    // gives 0.6. Type 3 fades towards black, giving 0.1 for the same values.
    for (float& v : c) v = r.blendType == 2 ? a * (v - 1) + 1 : r.blendType == 3 ? v * a : v;
  }
  // The add colour and the YUV conversion can leave the 0 to 1 range, so the clamp must come
  // before the cast to a byte.
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c[0]), byte(c[1]), byte(c[2]), byte(a)};
}

// Each request drawn full-screen with blending off (so the target holds what the pixel
// shader wrote) and compared with the formula.
TEST_F(SpriteShaderTest, PixelsFollowTheSpriteFormula)
{
  // The quad below carries w in its last pair of floats, so each request has to read it from
  // there.
  auto request = [](int type, bool texAlpha, uint32_t mul, uint32_t add, bool yuv) {
    SpriteShaderRequest r;
    r.blendType = type, r.textureHasAlpha = texAlpha, r.mulColor = mul, r.addColor = add, r.yuv = yuv;
    r.wFromTexcoord1 = true;
    return r;
  };
  const SpriteShaderRequest cases[] = {
      request(0, false, 0xFFFFFFFF, 0, false),          request(0, true, 0x80FF8040, 0, false),
      request(1, false, 0xFFFFFFFF, 0x00204060, false), request(2, true, 0xFFFFFFFF, 0, false),
      request(3, false, 0x80FFFFFF, 0, false),          request(2, false, 0xFFC0C0C0, 0x00101010, false),
      request(0, false, 0xFFFFFFFF, 0, true),
  };
  const testsupport::writers::Picture picture = testsupport::writers::RandomPicture(kSize, kSize, 17);
  auto surface = graphics_test::FromPicture(picture);
  CTexture texture(&m_device);
  ASSERT_TRUE(texture.Create(surface.Get(), false));
  CRenderTarget target(&m_device);
  ASSERT_TRUE(target.Create(kSize, kSize, 1, 1, 0, false));
  // Corners top-left, top-right, bottom-left, bottom-right: position, uv, w = 1.
  const float quad[] = {-1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0};
  // Each vertex is seven floats: three for position, two for uv and two more, of which the first
  // is w.
  const int codes[] = {1, 6, 7};
  CVertexBuffer vb(&m_device);
  ASSERT_TRUE(vb.CreateStatic(4, codes, 3, quad));
  CConstantBuffer vertexConstants(&m_device), pixelConstants(&m_device);
  // Sizes are in bytes: four floats for the vertex stage and sixteen for the pixel stage. Update
  // receives a bare pointer, so these must agree with the arrays passed in the loop.
  ASSERT_TRUE(vertexConstants.Create(16) && pixelConstants.Create(64));

  for (const SpriteShaderRequest& r : cases) {
    ShaderSelection s;
    ASSERT_TRUE(SelectSpriteShader(r, &s));
    std::string log;
    const uint32_t program = CreateSpriteProgram(s.vertexKey, s.pixelKey, &log);
    ASSERT_NE(program, 0u) << s.pixelKey << ": " << log;
    const std::array<float, 4> toScreen = SpriteToScreen(kSize, kSize);
    const std::array<float, 16> constants = SpritePixelConstants(r);
    ASSERT_TRUE(vertexConstants.Update(toScreen.data()) && vertexConstants.BindToVertexStage());
    ASSERT_TRUE(pixelConstants.Update(constants.data()) && pixelConstants.BindToPixelStage());
    ASSERT_TRUE(target.BeginDraw());
    ASSERT_TRUE(m_device.SelectBlendState(0, true));
    ASSERT_TRUE(texture.Bind(0, 0, 0, 1));
    platform::gpu::UseProgram(program);
    ASSERT_TRUE(vb.Bind() && vb.DrawTriangleStrip());
    ASSERT_TRUE(target.EndDraw());
    auto out = graphics_test::NewSurface(kSize, kSize);
    ASSERT_TRUE(target.CopyToSurface(out.Get()));
    platform::gpu::DeleteProgram(program);

    std::vector<uint8_t> expected(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Integer division picks the chroma texel, so each 2 by 2 block of pixels shares one:
        // pixel (3, 2) uses texel (1, 1). Requests without YUV ignore it.
        const auto px = Reference(r, picture.At(x, y), picture.At(x / 2, y / 2));
        std::copy(px.begin(), px.end(), expected.begin() + (y * kSize + x) * 4);
      }
    }
    // The surface's rows may be further apart than its pixels need, so its pitch is passed along;
    // the expected rows are packed at 16 bytes.
    const testsupport::gpu::PixelView actual{out->GetPixelAddress(0, 0), kSize, kSize, out->GetPitch()};
    // The pixel key names the comparison, so a new case should have a key that no other case here
    // uses.
    EXPECT_TRUE(testsupport::gpu::ComparePixels("sprite_key" + std::to_string(s.pixelKey), actual,
                                                {expected.data(), kSize, kSize, kSize * 4}));
  }
}

// Screen-space quads in target pixels, one vertex colour for all corners.
TEST_F(SpriteShaderTest, TransformedPixelsMultiplyTheirSources)
{
  const testsupport::writers::Picture picture = testsupport::writers::RandomPicture(kSize, kSize, 23);
  auto surface = graphics_test::FromPicture(picture);
  CTexture texture(&m_device);
  ASSERT_TRUE(texture.Create(surface.Get(), false));
  CRenderTarget target(&m_device);
  ASSERT_TRUE(target.Create(kSize, kSize, 1, 1, 0, false));
  // Four different values, so swapped channels show up in the comparison.
  const uint8_t tint[4] = {200, 100, 50, 128};
  // The array is handed over as raw memory, so the field order must follow the vertex codes and
  // there must be no padding: 16 + 4 + 8 = 28 bytes.
  struct Vertex {
    float x, y, z, w;
    uint8_t color[4];
    float u, v;
  };
  std::vector<Vertex> quad;
  // With y in the outer loop the corners come out top-left, top-right, bottom-left, bottom-right,
  // the order a triangle strip needs to cover the whole square.
  for (float y : {0.0f, float(kSize)})
    for (float x : {0.0f, float(kSize)})
      quad.push_back({x, y, 0, 1, {tint[0], tint[1], tint[2], tint[3]}, x / kSize, y / kSize});
  const int codes[] = {0, 4, 6};
  CVertexBuffer vb(&m_device);
  ASSERT_TRUE(vb.CreateStatic(4, codes, 3, quad.data()));
  CConstantBuffer vertexConstants(&m_device), pixelConstants(&m_device);
  // The transformed pixel stage takes only the multiply colour, so four floats are enough here.
  ASSERT_TRUE(vertexConstants.Create(16) && pixelConstants.Create(16));

  const TransformedShaderRequest cases[] = {{true, false, false, false, 0xFFFFFFFF},
                                            {true, true, true, true, 0x20C08040},
                                            {false, true, true, false, 0xFFFFFFFF},
                                            {true, false, false, true, 0xFF808080}};
  for (const TransformedShaderRequest& r : cases) {
    const ShaderSelection s = SelectTransformedShader(r);
    std::string log;
    const uint32_t program = CreateTransformedProgram(s.vertexKey, s.pixelKey, &log);
    ASSERT_NE(program, 0u) << s.pixelKey << ": " << log;
    // For a 4 by 4 target this is {0.5, -0.5, -1, 1}, which takes the corner (4, 4) to (1, -1),
    // the bottom right in clip space.
    const std::array<float, 4> toScreen = TransformedToScreen(kSize, kSize);
    const std::array<float, 4> mul = ColorToFloats(r.mulColor);
    ASSERT_TRUE(vertexConstants.Update(toScreen.data()) && vertexConstants.BindToVertexStage());
    ASSERT_TRUE(pixelConstants.Update(mul.data()) && pixelConstants.BindToPixelStage());
    ASSERT_TRUE(target.BeginDraw());
    ASSERT_TRUE(m_device.SelectBlendState(0, true));
    ASSERT_TRUE(texture.Bind(0, 0, 0, 1));
    platform::gpu::UseProgram(program);
    ASSERT_TRUE(vb.Bind() && vb.DrawTriangleStrip());
    ASSERT_TRUE(target.EndDraw());
    auto out = graphics_test::NewSurface(kSize, kSize);
    ASSERT_TRUE(target.CopyToSurface(out.Get()));
    platform::gpu::DeleteProgram(program);

    std::vector<uint8_t> expected(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const uint8_t* t = picture.At(x, y);
        uint8_t* e = &expected[size_t((y * kSize + x) * 4)];
        for (int i = 0; i < 3; ++i) {
          // A source that is switched off counts as 1. With the texture and 0xFF808080, a texel
          // byte of 200 becomes 200 * 128 / 255, which rounds to 100.
          float c = (r.texture ? t[i] / 255.0f : 1) * (r.vertexColor ? tint[i] / 255.0f : 1) *
                    (r.mulColor != 0xFFFFFFFF ? mul[size_t(i)] : 1);
          // No clamp is needed, since no factor exceeds 1 by more than a rounding error.
          e[i] = uint8_t(std::lround(c * 255));
        }
        // The multiply colour's alpha is left out: the 0x20 in the second case must not change the
        // result.
        const float a = (r.texture && r.textureAlpha ? t[3] / 255.0f : 1) * (r.vertexAlpha ? tint[3] / 255.0f : 1);
        e[3] = uint8_t(std::lround(a * 255));
      }
    }
    const testsupport::gpu::PixelView actual{out->GetPixelAddress(0, 0), kSize, kSize, out->GetPitch()};
    EXPECT_TRUE(testsupport::gpu::ComparePixels("transformed_key" + std::to_string(s.pixelKey), actual,
                                                {expected.data(), kSize, kSize, kSize * 4}));
  }
}

// The alpha clipper keeps only the pixels inside its rectangle (right and bottom edges
// excluded) and takes their alpha from the clipper texture, placed at the rectangle's
// top-left corner in target pixels. Outside, the target keeps what it held.
TEST_F(SpriteShaderTest, AlphaClipperCutsAndTakesItsAlpha)
{
  const testsupport::writers::Picture picture = testsupport::writers::RandomPicture(kSize, kSize, 31);
  // The size matches the clip rectangle set below, 3 - 1 = 2 wide and 4 - 1 = 3 high, so each
  // clipper texel covers one pixel.
  const testsupport::writers::Picture clip = testsupport::writers::RandomPicture(2, 3, 37);
  auto surface = graphics_test::FromPicture(picture);
  auto clipSurface = graphics_test::FromPicture(clip);
  CTexture texture(&m_device), clipper(&m_device);
  ASSERT_TRUE(texture.Create(surface.Get(), false) && clipper.Create(clipSurface.Get(), false));
  CRenderTarget target(&m_device);
  ASSERT_TRUE(target.Create(kSize, kSize, 1, 1, 0, false));
  const float quad[] = {-1, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, -1, -1, 0, 0, 1, 1, 0, 1, -1, 0, 1, 1, 1, 0};
  const int codes[] = {1, 6, 7};
  CVertexBuffer vb(&m_device);
  ASSERT_TRUE(vb.CreateStatic(4, codes, 3, quad));
  CConstantBuffer vertexConstants(&m_device), pixelConstants(&m_device);
  ASSERT_TRUE(vertexConstants.Create(16) && pixelConstants.Create(64));

  SpriteShaderRequest r;
  r.wFromTexcoord1 = true;
  r.alphaClipper = true;
  r.clipLeft = 1, r.clipTop = 1, r.clipRight = 3, r.clipBottom = 4;
  r.clipTextureWidth = 2, r.clipTextureHeight = 3;
  r.targetWidth = r.targetHeight = kSize;
  ShaderSelection s;
  ASSERT_TRUE(SelectSpriteShader(r, &s));
  // 256 plus 1 for w and 2 for the clipper. The pixel key has only the clipper bit, so the colour
  // passes through unchanged.
  EXPECT_EQ(s.vertexKey, 259u);
  EXPECT_EQ(s.pixelKey, 64u);
  std::string log;
  const uint32_t program = CreateSpriteProgram(s.vertexKey, s.pixelKey, &log);
  ASSERT_NE(program, 0u) << log;
  const std::array<float, 4> toScreen = SpriteToScreen(kSize, kSize);
  const std::array<float, 16> constants = SpritePixelConstants(r);
  ASSERT_TRUE(vertexConstants.Update(toScreen.data()) && vertexConstants.BindToVertexStage());
  ASSERT_TRUE(pixelConstants.Update(constants.data()) && pixelConstants.BindToPixelStage());
  ASSERT_TRUE(target.BeginDraw());
  // The clear has to follow BeginDraw and precede the quad. Blue with zero alpha marks the pixels
  // that the clipper leaves alone.
  platform::gpu::Clear(0.0f, 0.0f, 1.0f, 0.0f, false);
  // The clipper counts as alpha, so the selection asks for blend state 1; state 0 lets its alpha
  // reach the target unblended.
  ASSERT_TRUE(m_device.SelectBlendState(0, true));
  // The first argument keeps the textures apart: 0 for the picture, 1 for the clipper.
  ASSERT_TRUE(texture.Bind(0, 0, 0, 1) && clipper.Bind(1, 0, 0, 1));
  platform::gpu::UseProgram(program);
  ASSERT_TRUE(vb.Bind() && vb.DrawTriangleStrip());
  ASSERT_TRUE(target.EndDraw());
  auto out = graphics_test::NewSurface(kSize, kSize);
  ASSERT_TRUE(target.CopyToSurface(out.Get()));
  platform::gpu::DeleteProgram(program);

  std::vector<uint8_t> expected(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      uint8_t* e = &expected[size_t((y * kSize + x) * 4)];
      // Six of the sixteen pixels pass: x of 1 and 2, y from 1 to 3.
      if (x >= 1 && x < 3 && y >= 1 && y < 4) {
        std::copy(picture.At(x, y), picture.At(x, y) + 3, e);
        // Pixel (2, 3) takes its alpha from clipper texel (1, 2), the last one.
        e[3] = clip.At(x - 1, y - 1)[3];
      } else {
        // The other three bytes are already zero from the vector's construction, which gives the
        // clear colour.
        e[2] = 255;
      }
    }
  }
  const testsupport::gpu::PixelView actual{out->GetPixelAddress(0, 0), kSize, kSize, out->GetPitch()};
  EXPECT_TRUE(testsupport::gpu::ComparePixels("sprite_clipper", actual, {expected.data(), kSize, kSize, kSize * 4}));
}

}  // namespace
