// The 3D and filter shaders drawn headless and read back against CPU references of what
// each of our shaders computes.
#include "graphics/glrenderer/shader_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fake_render_params.h"
#include "foundation/common/sjis.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/glrenderer/shader_constants_3d.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace {

using namespace glrenderer;
using graphics_test::FromPicture;
using graphics_test::NewSurface;
using testsupport::writers::Picture;

// A colour in 0..1 per channel as the target stores it.
struct Color {
  float r, g, b, a;
};

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

Picture Expected(int w, int h, const std::function<Color(int x, int y)>& at)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color c = at(x, y);
      uint8_t* o = p.At(x, y);
      o[0] = ToByte(c.r), o[1] = ToByte(c.g), o[2] = ToByte(c.b), o[3] = ToByte(c.a);
    }
  return p;
}

Color Texel(const Picture& p, int x, int y)
{
  const uint8_t* t = p.At(std::clamp(x, 0, p.width - 1), std::clamp(y, 0, p.height - 1));
  return {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
}

// Texture times the multiply colour, alpha times the draw's alpha.
Color Tinted(Color t, const graphics_test::FakeDrawParam& d)
{
  return {t.r * d.mul[0], t.g * d.mul[1], t.b * d.mul[2], t.a * d.alpha};
}

::testing::AssertionResult Same(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4});
}

class ShaderManagerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = 8;
    s.viewHeight = s.backBufferHeight = 8;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    s.showMessage = [this](const std::string& text) { m_messages.push_back(text); };
    m_engine = new CGraphEngine(std::move(s));
    ASSERT_TRUE(m_engine->CreateDevice());
  }
  void TearDown() override
  {
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    EXPECT_EQ(m_engine->Release(), 0);
  }

  // Draws into a cleared (transparent black) target of the size and reads it back.
  Picture Render(int w, int h, const std::function<bool()>& draw)
  {
    CRenderTarget* target = m_engine->CreateRenderTarget();
    Picture result(w, h);
    EXPECT_TRUE(target->Create(w, h, 1, 1, 0));
    EXPECT_TRUE(m_engine->SetBackBufferTarget() && target->BeginDraw() && m_engine->Clear(0));
    EXPECT_TRUE(m_engine->SetRasterizerState(0));
    EXPECT_TRUE(draw());
    EXPECT_TRUE(target->EndDraw());
    auto out = NewSurface(w, h);
    EXPECT_TRUE(target->CopyToSurface(out.Get()));
    target->Release();
    return graphics_test::ToPicture(out.Get());
  }

  IIndexBuffer* QuadIndices(bool indices32)
  {
    IIndexBuffer* ib = m_engine->CreateIndexBuffer();
    const uint16_t small[] = {0, 1, 2, 2, 1, 3};
    const uint32_t large[] = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(indices32 ? ib->CreateStatic(6, true, large) : ib->CreateStatic(6, false, small));
    return ib;
  }

  // The quad of a 3D draw: clip space through identity matrices, facing -z.
  CVertexBuffer* ModelQuad()
  {
    const float v[] = {-1, 1,  0.5f, 0, 0, -1, 0, 0, 1, 1,  0.5f, 0, 0, -1, 1, 0,
                       -1, -1, 0.5f, 0, 0, -1, 0, 1, 1, -1, 0.5f, 0, 0, -1, 1, 1};
    auto* vb = static_cast<CVertexBuffer*>(m_engine->CreateVertexBuffer());
    const int codes[] = {1, 2, 6};
    EXPECT_TRUE(vb->CreateStatic(4, codes, 3, v));
    return vb;
  }

  // A quad in target pixels for the filters.
  CVertexBuffer* FilterQuad(float w, float h)
  {
    struct Vertex {
      float x, y, z, rhw;
      uint32_t color;
      float u, v;
    } quad[] = {
        {0, 0, 0.5f, 1, ~0u, 0, 0}, {w, 0, 0.5f, 1, ~0u, 1, 0}, {0, h, 0.5f, 1, ~0u, 0, 1}, {w, h, 0.5f, 1, ~0u, 1, 1}};
    auto* vb = static_cast<CVertexBuffer*>(m_engine->CreateVertexBuffer());
    const int codes[] = {0, 4, 6};
    EXPECT_TRUE(vb->CreateStatic(4, codes, 3, quad));
    return vb;
  }

  ITexture* TextureOf(const Picture& picture)
  {
    auto surface = FromPicture(picture);
    return m_engine->GetCachedTexture(surface.Get(), false);
  }

  CGraphEngine* m_engine = nullptr;
  std::vector<std::string> m_messages;
};

// A 2 x 2 texture over an 8 x 8 target, drawn through an index buffer: each case a set
// of switches and the CPU form of what our renderer shader makes of them.
TEST_F(ShaderManagerTest, RendererShadersMatchTheirReferences)
{
  Picture texels(2, 2);
  const uint8_t bytes[] = {200, 100, 50, 255, 40, 220, 120, 200, 250, 250, 10, 100, 90, 30, 170, 0};
  std::memcpy(texels.rgba.data(), bytes, sizeof bytes);
  ITexture* texture = TextureOf(texels);
  ASSERT_TRUE(texture);
  CVertexBuffer* quad = ModelQuad();
  IIndexBuffer* indices = QuadIndices(false);

  struct Case {
    const char* name;
    void (*setup)(glrenderer::CShaderParam::Fields&, graphics_test::FakeRenderParam&, graphics_test::FakeDrawParam&);
    int alphaTestReference;  // alpha test on when above 0
    Color (*expect)(Color texel, const graphics_test::FakeRenderParam&, const graphics_test::FakeDrawParam&);
  };
  using Fields = glrenderer::CShaderParam::Fields;
  using R = graphics_test::FakeRenderParam;
  using D = graphics_test::FakeDrawParam;
  const Case cases[] = {
      {"unlit_colour", [](Fields&, R&, D& d) { d.mul[0] = 0.4f, d.mul[1] = 0.2f, d.alpha = 0.6f; }, 0,
       [](Color, const R&, const D& d) {
         return Tinted({1, 1, 1, 1}, d);
       }},
      {"unlit_texture_added", [](Fields& f, R&, D& d) { f.texture = true, d.add[0] = 0.1f, d.mul[2] = 0.5f; }, 0,
       [](Color t, const R&, const D& d) {
         Color c = Tinted(t, d);
         c.r += 0.1f;
         return c;
       }},
      {"lit_texture",
       [](Fields& f, R& r, D& d) {
         f.texture = f.lighting = true;
         d.mul[1] = 0.5f;
         const float light[] = {0, -0.6f, 0.8f, 0.5f, 0.25f, 1.0f, 0.1f, 0.2f, 0.0f};  // values 8..16
         std::copy(std::begin(light), std::end(light), r.lightValues + 8);
       },
       0,
       [](Color t, const R&, const D& d) {
         Color c = Tinted(t, d);  // N.L = 0.8
         c.r *= 0.1f + 0.5f * 0.8f, c.g *= 0.2f + 0.25f * 0.8f, c.b *= 0.0f + 1.0f * 0.8f;
         return c;
       }},
      {"alpha_test", [](Fields& f, R&, D&) { f.texture = true; }, 128,
       [](Color t, const R&, const D&) {
         return t.a > 128 * 0.003921569f ? t : Color{0, 0, 0, 0};
       }},
      {"fog",
       [](Fields& f, R& r, D& d) {
         f.fog = true;
         d.mul[0] = 0.4f, d.mul[1] = 0.6f, d.mul[2] = 0.8f;
         r.lightValues[20] = 0.2f, r.lightValues[21] = 0.1f, r.lightValues[22] = 0.5f;   // Rayleigh, Mie, g
         r.lightValues[27] = 1.0f, r.lightValues[28] = 0.5f, r.lightValues[29] = 0.25f;  // sun colour
       },
       0,
       [](Color, const R&, const D& d) {
         // Every corner lies 1.5 from the eye and the sun direction is zero (cos 0).
         const float kept = std::exp(-(0.2f + 0.1f) * 1.5f);
         const float rayleigh = 0.2f * 0.5890486f, mie = 0.1f * 0.7853982f * 0.25f / std::pow(1.25f, 1.5f);
         const float gained = (rayleigh + mie) / 0.3f * (1 - kept);
         Color c = Tinted({1, 1, 1, 1}, d);
         return Color{c.r * kept + gained, c.g * kept + 0.5f * gained, c.b * kept + 0.25f * gained, c.a};
       }},
      {"grayscale", [](Fields& f, R&, D&) { f.texture = f.grayscale = true; }, 0,
       [](Color t, const R&, const D&) {
         const float y = t.r * 0.299f + t.g * 0.587f + t.b * 0.114f;
         return Color{y, y, y, t.a};
       }},
  };
  for (const Case& c : cases) {
    glrenderer::CShaderParam shader;
    R render;
    D draw;
    c.setup(shader.Edit(), render, draw);
    const Picture actual = Render(8, 8, [&] {
      m_engine->SetAlphaTest(c.alphaTestReference > 0 ? 1 : 0, c.alphaTestReference);
      return m_engine->Set3DShader(&render, &draw, &shader) && texture->Bind(0, 0, 0, 1) && quad->Bind() &&
             indices->Bind() && quad->DrawIndexedTriangles(0, 0, 0, 0, 2);
    });
    const Picture expected =
        Expected(8, 8, [&](int x, int y) { return c.expect(Texel(texels, x / 4, y / 4), render, draw); });
    EXPECT_TRUE(Same(std::string("renderer_") + c.name, actual, expected)) << c.name;
  }
  EXPECT_TRUE(m_messages.empty());
  texture->Release();
  quad->Release();
  indices->Release();
}

// Skinned draws move each vertex by its blended bone: here one bone turning +90 degrees
// about z ((x, y) to (-y, x) with row vectors) and then moving by (-0.5, 0). A thin quad
// in the upper right quarter lands in the upper left corner; turned the other way it
// would show in columns 2..3 of the lower half.
TEST_F(ShaderManagerTest, SkinnedDrawsFollowTheirBones)
{
  struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
    uint8_t indices[4];
    float weights[4];
  };
  const Vertex corners[] = {{0, 0.5f, 0.5f, 0, 0, -1, 0, 0, {1, 0, 0, 0}, {1, 0, 0, 0}},
                            {1, 0.5f, 0.5f, 0, 0, -1, 1, 0, {1, 0, 0, 0}, {1, 0, 0, 0}},
                            {0, 0, 0.5f, 0, 0, -1, 0, 1, {1, 0, 0, 0}, {1, 0, 0, 0}},
                            {1, 0, 0.5f, 0, 0, -1, 1, 1, {1, 0, 0, 0}, {1, 0, 0, 0}}};
  auto* quad = static_cast<CVertexBuffer*>(m_engine->CreateVertexBuffer());
  const int codes[] = {1, 2, 6, 9, 10};
  ASSERT_TRUE(quad->CreateStatic(4, codes, 5, corners));
  IIndexBuffer* indices = QuadIndices(true);

  graphics_test::FakeMatrixList bones;
  bones.bones.resize(2);
  bones.bones[1] = math3d::SMatrix(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, -0.5f, 0, 0, 1);
  graphics_test::FakeIndexList palette;
  palette.indexes = {0, 1};  // palette position 1 is bone 1
  graphics_test::FakeDrawParam draw;
  draw.bones = &bones;
  draw.palette = &palette;
  draw.mul[0] = 0.4f, draw.mul[1] = 0.2f;
  graphics_test::FakeRenderParam render;
  glrenderer::CShaderParam shader;
  shader.Edit().vertexOperation = true;

  const Picture actual = Render(8, 8, [&] {
    return m_engine->Set3DShader(&render, &draw, &shader) && quad->Bind() && indices->Bind() &&
           quad->DrawIndexedTriangles(0, 0, 0, 0, 2);
  });
  // (x, y) in [0, 1] x [0, 0.5] turns to [-0.5, 0] x [0, 1], then moves to [-1, -0.5].
  const Picture expected = Expected(8, 8, [](int x, int y) {
    return x >= 0 && x < 2 && y < 4 ? Color{0.4f, 0.2f, 1, 1} : Color{0, 0, 0, 0};
  });
  EXPECT_TRUE(Same("skinned", actual, expected));

  // Unskinned, the quad stays in the upper right quarter; skinned again, it moves as before:
  // an unskinned draw sends only the registers before the palette, which the next skinned
  // draw sends again in full.
  shader.Edit().vertexOperation = false;
  const Picture still = Render(8, 8, [&] {
    return m_engine->Set3DShader(&render, &draw, &shader) && quad->Bind() && indices->Bind() &&
           quad->DrawIndexedTriangles(0, 0, 0, 0, 2);
  });
  EXPECT_TRUE(Same("unskinned", still, Expected(8, 8, [](int x, int y) {
                     return x >= 4 && y >= 2 && y < 4 ? Color{0.4f, 0.2f, 1, 1} : Color{0, 0, 0, 0};
                   })));
  shader.Edit().vertexOperation = true;
  const Picture again = Render(8, 8, [&] {
    return m_engine->Set3DShader(&render, &draw, &shader) && quad->Bind() && indices->Bind() &&
           quad->DrawIndexedTriangles(0, 0, 0, 0, 2);
  });
  EXPECT_TRUE(Same("skinned_again", again, expected));
  quad->Release();
  indices->Release();
}

// Equal requests keep their program; the draw's alpha-test mode alone picks another
// pixel shader; a reset makes the next request select again.
TEST_F(ShaderManagerTest, RequestsSwitchOnlyWhenTheRecordChanges)
{
  glrenderer::CShaderParam shader;
  shader.Edit().texture = true;
  graphics_test::FakeRenderParam render;
  graphics_test::FakeDrawParam draw;
  ASSERT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  CShaderManager* manager = m_engine->GetShaderManager();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->GetCurrentPixelKey(), 0x17u);
  const uint32_t program = m_engine->GetCurrentProgram();
  ASSERT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  EXPECT_EQ(m_engine->GetCurrentProgram(), program);
  EXPECT_EQ(manager->GetProgramCount(), 1u);

  m_engine->SetAlphaTest(2, 10);
  ASSERT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  EXPECT_EQ(manager->GetCurrentPixelKey(), 0x1000017u);
  EXPECT_EQ(manager->GetCurrentRecord().GetAlphaTestMode(), 2);
  EXPECT_NE(m_engine->GetCurrentProgram(), program);

  m_engine->ResetCurrentShader();
  EXPECT_EQ(manager->GetCurrentVertexKey(), 0u);
  EXPECT_EQ(m_engine->GetCurrentProgram(), 0u);
  EXPECT_FALSE(manager->GetCurrentRecord().Differs(glrenderer::CShaderParam{}));

  // The specular table is made on the first request that asks for it.
  shader.Edit().specularMode = shader.Edit().lighting = true;
  ASSERT_FALSE(m_engine->SpecularTable().GetTexture());
  EXPECT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  ASSERT_TRUE(m_engine->SpecularTable().GetTexture());
  EXPECT_TRUE(m_engine->SpecularTable().GetTexture()->IsCreated());
  EXPECT_EQ(manager->GetCurrentPixelKey(), 0x1000017u | 0x400000u | 0x80u);
  shader.Edit().specularMode = shader.Edit().lighting = false;

  // The shadow pass refuses a palette that names a bone outside the skeleton.
  shader.Edit().mode = 1;
  shader.Edit().vertexOperation = true;
  graphics_test::FakeMatrixList bones;
  bones.bones.resize(1);
  graphics_test::FakeIndexList palette;
  palette.indexes = {1};
  draw.bones = &bones;
  draw.palette = &palette;
  EXPECT_FALSE(m_engine->Set3DShader(&render, &draw, &shader));
  palette.indexes = {0};
  EXPECT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  EXPECT_EQ(manager->GetCurrentVertexKey(), 0x4002u);
  EXPECT_EQ(manager->GetCurrentPixelKey(), 0x1000006u);
  EXPECT_TRUE(m_messages.empty());

  // A blur without a shader of its own fails with the key's message.
  EXPECT_FALSE(m_engine->SetBlurShader(false, false, 13, true, 8, 8));
  EXPECT_EQ(m_messages, std::vector<std::string>{common::SJIS("ピクセルシェーダ【 0x00000000 】の作成に失敗しました")});
}

// Bilinear along one axis at a texel position, edges clamped: what a linear sampler with
// clamp addressing gives.
Color Linear(const Picture& p, int x, int y, float offset, bool horizontal)
{
  const float pos = float(horizontal ? x : y) + offset;
  const float base = std::floor(pos), f = pos - base;
  const int i = int(base);
  const Color a = horizontal ? Texel(p, i, y) : Texel(p, x, i);
  const Color b = horizontal ? Texel(p, i + 1, y) : Texel(p, x, i + 1);
  return {a.r + f * (b.r - a.r), a.g + f * (b.g - a.g), a.b + f * (b.b - a.b), a.a + f * (b.a - a.a)};
}

TEST_F(ShaderManagerTest, BlurFiltersMatchTheirReferences)
{
  constexpr int kW = 8, kH = 6;
  const Picture source = testsupport::writers::RandomPicture(kW, kH, 77);
  ITexture* texture = TextureOf(source);
  CVertexBuffer* quad = FilterQuad(kW, kH);
  struct Case {
    bool gauss, wide;
    int taps;
    bool horizontal;
  } cases[] = {{false, false, 3, true},
               {true, false, 5, false},
               {false, true, 5, true},
               {false, true, 11, false},
               {false, false, 7, false}};
  for (const Case& c : cases) {
    const std::string name = "blur_" + std::to_string(c.taps) +
                             (c.gauss  ? "g"
                              : c.wide ? "w"
                                       : "") +
                             (c.horizontal ? "_h" : "_v");
    const Picture actual = Render(kW, kH, [&] {
      return m_engine->SetBlurShader(c.gauss, c.wide, c.taps, c.horizontal, kW, kH) && texture->Bind(0, 1, 0, 1) &&
             quad->Bind() && quad->DrawTriangleStrip();
    });
    CConstantImage taps(constants3d::kFilterPixelBytes);
    FillBlurConstants(c.wide, c.taps, c.horizontal, kW, kH, &taps);
    const Picture expected = Expected(kW, kH, [&](int x, int y) {
      Color sum{0, 0, 0, 0};
      float total = 0;
      for (int i = 0; i < c.taps; ++i) {
        const float* reg = taps.Register(i);
        const float offset = (c.horizontal ? reg[0] * kW : reg[1] * kH);
        const float d = float(i - c.taps / 2), sigma = float(c.taps) / 4;
        const float w = c.wide ? reg[2] : c.gauss ? std::exp(-d * d / (2 * sigma * sigma)) : 1.0f;
        const Color t = Linear(source, x, y, offset, c.horizontal);
        sum = {sum.r + w * t.r, sum.g + w * t.g, sum.b + w * t.b, sum.a + w * t.a};
        total += w;
      }
      return Color{sum.r / total, sum.g / total, sum.b / total, sum.a / total};
    });
    EXPECT_TRUE(Same(name, actual, expected)) << name;
  }
  // The bicubic filter at 1:1 copies its source.
  ASSERT_TRUE(m_engine->GetShaderManager());
  const Picture copy = Render(kW, kH, [&] {
    return m_engine->GetShaderManager()->SetBicubicShader(kW, kH, kW, kH) && texture->Bind(0, 0, 0, 1) &&
           quad->Bind() && quad->DrawTriangleStrip();
  });
  EXPECT_TRUE(Same("bicubic_copy", copy, source));
  texture->Release();
  quad->Release();
}

TEST_F(ShaderManagerTest, DepthOfFieldAndOcclusionMatchTheirReferences)
{
  constexpr int kW = 8, kH = 8;
  const Picture sharp = testsupport::writers::RandomPicture(kW, kH, 3);
  const Picture blurred = testsupport::writers::RandomPicture(kW, kH, 4);
  Picture depth = testsupport::writers::RandomPicture(kW, kH, 5);
  // Three depth levels whose differences stay clear of the occlusion thresholds.
  // Every pixel drawn (alpha above 0), but one that was not (the Z map's clear).
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      depth.At(x, y)[0] = uint8_t(std::array<int, 3>{50, 120, 200}[depth.At(x, y)[1] % 3]);
      depth.At(x, y)[3] = 255;
    }
  depth.At(2, 3)[0] = depth.At(2, 3)[3] = 0;
  ITexture* sharpTexture = TextureOf(sharp);
  ITexture* blurredTexture = TextureOf(blurred);
  ITexture* depthTexture = TextureOf(depth);
  CVertexBuffer* quad = FilterQuad(kW, kH);

  const float v = 0.06f * 0.06f / (1.0f * 1.0f) * kW * 27.777777f;
  const Picture dof = Render(kW, kH, [&] {
    return m_engine->SetDepthOfFieldShader(0.5f, 1, 1, 0.06f, kW, kH) && sharpTexture->Bind(0, 0, 0, 1) &&
           blurredTexture->Bind(1, 0, 0, 1) && depthTexture->Bind(2, 0, 0, 1) && quad->Bind() &&
           quad->DrawTriangleStrip();
  });
  EXPECT_TRUE(
      Same("depth_of_field", dof, Expected(kW, kH, [&](int x, int y) {
             // View depth from depth / far (far 0.5), nothing drawn as far; focus 1.
             const float d = depth.At(x, y)[0] / 255.0f;
             const float z = (d > 0.0f ? d : 1.0f) * 0.5f;
             const float t = std::clamp(std::abs(z - 1.0f) / z * v, 0.0f, 1.0f);
             const Color a = Texel(sharp, x, y), b = Texel(blurred, x, y);
             return Color{a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b), a.a + t * (b.a - a.a)};
           })));

  const Picture ao = Render(kW, kH, [&] {
    return m_engine->SetSSAOShader(60, 4, 3, 0.5f, 1.0f, 0.02f, 1, 1, 3, 0, 1, kW, kH) &&
           depthTexture->Bind(0, 0, 0, 1) && quad->Bind() && quad->DrawTriangleStrip();
  });
  CConstantImage kernel(constants3d::kFilterPixelBytes);
  FillSSAOConstants(60, 4, 3, 0.5f, 1.0f, 0.02f, 1, 1, 3, 0, 1, &kernel);
  EXPECT_TRUE(Same("ambient_occlusion", ao, Expected(kW, kH, [&](int x, int y) {
                     // White with the occlusion as alpha; undrawn pixels neither occlude
                     // nor are occluded.
                     const Color centre = Texel(depth, x, y);
                     int occluders = 0;
                     for (int i = 0; i < 24 && centre.a > 0.0f; ++i) {
                       const float* k = kernel.Register(3 + i);
                       const int qx = x + int(std::floor(k[0] + 0.5f)), qy = y + int(std::floor(k[1] + 0.5f));
                       const Color q = Texel(depth, qx, qy);
                       const float delta = centre.r - q.r;
                       if (q.a > 0.0f && delta > 0.02f && delta < 0.5f) ++occluders;
                     }
                     return Color{1, 1, 1, std::clamp(float(occluders) / 24.0f, 0.0f, 1.0f)};
                   })));
  sharpTexture->Release();
  blurredTexture->Release();
  depthTexture->Release();
  quad->Release();
}

// Index buffers live in the engine's list: counted in the memory use, purged once
// unused, rebuilt by a reset from their copies (dynamic ones come back empty).
TEST_F(ShaderManagerTest, IndexBuffersArePurgedAndRebuilt)
{
  const int64_t before = m_engine->GetMemoryUsage();
  IIndexBuffer* small = QuadIndices(false);
  IIndexBuffer* large = QuadIndices(true);
  IIndexBuffer* dynamic = m_engine->CreateIndexBuffer();
  ASSERT_TRUE(dynamic->CreateDynamic(3, false));
  EXPECT_TRUE(small->Is16Bit() && !large->Is16Bit() && small->IsFilled() && !dynamic->IsFilled());
  EXPECT_EQ(m_engine->GetMemoryUsage() - before, 6 * 2 + 6 * 4 + 3 * 2);
  EXPECT_FALSE(dynamic->CreateStatic(INT32_MAX / 2, false, nullptr));

  dynamic->Release();
  EXPECT_EQ(m_engine->IndexBuffers().Objects().size(), 3u);
  ASSERT_TRUE(m_engine->BeginFrame());
  EXPECT_EQ(m_engine->IndexBuffers().Objects().size(), 2u);

  ASSERT_TRUE(m_engine->ReleaseForReset());
  EXPECT_FALSE(static_cast<CIndexBuffer*>(large)->HasBuffer());
  EXPECT_FALSE(large->IsFilled());
  ASSERT_TRUE(m_engine->RestoreAfterReset());
  EXPECT_TRUE(large->IsFilled() && large->GetCount() == 6);

  // The rebuilt 32-bit indices draw the quad: every pixel takes the multiply colour.
  CVertexBuffer* quad = FilterQuad(8, 8);
  const Picture actual = Render(8, 8, [&] {
    return m_engine->SetTransformedSpriteShader(0, 0, 0, 0, 0, 8405024.0f) && quad->Bind() && large->Bind() &&
           quad->DrawIndexedTriangles(0, 0, 0, 0, 2);
  });
  EXPECT_TRUE(Same("indexed_quad", actual, Expected(8, 8, [](int, int) {
                     return Color{0x80 / 255.0f, 0x40 / 255.0f, 0x20 / 255.0f, 1};
                   })));
  small->Release();
  large->Release();
  quad->Release();
  m_engine->PurgeUnused();
  EXPECT_TRUE(m_engine->IndexBuffers().Objects().empty());
}

}  // namespace
