// Shadow maps, blur buffers and post frames drawn by the OpenGL renderer on the test
// context and read back: the properties their shaders must have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/gl_post_device.h"
#include "engine3d/renderer/post_frames.h"
#include "engine3d/renderer/render_param.h"
#include "engine3d/renderer/renderer.h"
#include "engine3d/renderer/shadow_map.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "platform/gpu/gl_calls.h"
#include "scene_fakes.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace engine3d::renderer {
namespace {

using testsupport::writers::Picture;

constexpr int kW = 64;
constexpr int kH = 48;

class CLightValues final : public ILightParams {
public:
  bool Save(fileimage::CFileImageMaker&) override { return true; }
  std::unique_ptr<IPendingState> Read(fileimage::CFileImageAnalyser&) override { return nullptr; }
  void SetDefaults() override {}
  float GetValue(int32_t index) const override { return values[index]; }
  float values[41] = {};
};

::testing::AssertionResult Same(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4});
}

class PostPassesGpuTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    m_engine = new glrenderer::CGraphEngine(std::move(s));
    ASSERT_TRUE(m_engine->CreateDevice());
    ASSERT_TRUE(m_engine->SetBackBufferTarget());
    ASSERT_TRUE(m_engine->SetRasterizerState(0));
    ASSERT_TRUE(m_engine->ResetShaderManagerShader());
    m_device = std::make_unique<CGlPostDevice>(*m_engine);
  }
  void TearDown() override
  {
    for (IInterface* object : m_objects) object->Release();
    m_device.reset();
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    EXPECT_EQ(m_engine->Release(), 0);
  }

  IRenderTexture* Target(int w, int h, int format = kFormatRGBA8)
  {
    glrenderer::CRenderTarget* target = m_engine->CreateRenderTarget();
    EXPECT_TRUE(target->Create(w, h, 1, format, 0));
    m_objects.push_back(target);
    return target;
  }
  void Clear(IRenderTexture* target, uint32_t argb)
  {
    ASSERT_TRUE(target->BeginDraw());
    EXPECT_TRUE(m_engine->ClearTargetAndDepth(argb, 1.0f));
    EXPECT_TRUE(target->EndDraw());
  }
  // Copies the picture into the target through the 1:1 bicubic filter.
  void Fill(IRenderTexture* target, const Picture& picture)
  {
    auto surface = graphics_test::FromPicture(picture);
    ITexture* texture = m_engine->GetCachedTexture(surface.Get(), false);
    m_objects.push_back(texture);
    CSprite sprite;
    ASSERT_TRUE(sprite.Create(*m_engine, 0, 0, float(picture.width), float(picture.height), 1));
    ASSERT_TRUE(target->BeginDraw());
    m_engine->SetBlendMode(0);
    EXPECT_TRUE(m_engine->GetShaderManager()->SetBicubicShader(picture.width, picture.height, picture.width,
                                                                picture.height) &&
                texture->Bind(0, 0, 0, 1) && sprite.Draw());
    EXPECT_TRUE(target->EndDraw());
    m_engine->ResetCurrentShader();
  }
  Picture Read(IRenderTexture* target)
  {
    auto out = graphics_test::NewSurface(target->GetWidth(), target->GetHeight());
    EXPECT_TRUE(static_cast<glrenderer::CRenderTarget*>(target)->CopyToSurface(out.Get()));
    return graphics_test::ToPicture(out.Get());
  }
  // A model-vertex quad facing -z at depth z, (x, y) from -r to r around (cx, cy).
  IVertexBuffer* ModelQuad(float r, float z, float cx = 0.0f, float cy = 0.0f)
  {
    namespace mv = models::model_vertex;
    std::vector<uint8_t> bytes(4 * mv::kSize, 0);
    const float corners[4][2] = {{-r, r}, {r, r}, {-r, -r}, {r, -r}};
    for (int i = 0; i < 4; ++i) {
      uint8_t* at = bytes.data() + i * mv::kSize;
      const float p[3] = {cx + corners[i][0], cy + corners[i][1], z}, n[3] = {0, 0, -1}, w[4] = {1, 0, 0, 0};
      const uint32_t colours[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
      std::memcpy(at + mv::kPosition, p, sizeof p);
      std::memcpy(at + mv::kNormal, n, sizeof n);
      std::memcpy(at + mv::kColour, colours, sizeof colours);
      std::memcpy(at + mv::kWeights, w, sizeof w);
    }
    auto* vb = static_cast<glrenderer::CVertexBuffer*>(m_engine->CreateVertexBuffer());
    const int codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_TRUE(vb->CreateStatic(4, codes, 10, bytes.data()));
    m_objects.push_back(vb);
    return vb;
  }
  // The two triangles of a quad through the graph engine's own indexed draw.
  static bool DrawQuad(IVertexBuffer& vertices, IIndexBuffer& indices)
  {
    return vertices.Bind() && indices.Bind() && vertices.DrawIndexedTriangles(0, 0, vertices.GetVertexCount(), 0, 2);
  }
  IIndexBuffer* QuadIndices()
  {
    IIndexBuffer* ib = m_engine->CreateIndexBuffer();
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    EXPECT_TRUE(ib->CreateStatic(6, false, indices));
    m_objects.push_back(ib);
    return ib;
  }

  glrenderer::CGraphEngine* m_engine = nullptr;
  std::unique_ptr<CGlPostDevice> m_device;
  fakes::CFakeOwner m_owner;
  std::vector<IInterface*> m_objects;
};

// Each blur instance: a constant picture stays itself, and a one-pixel line spreads over
// the instance's width (2 x taps - 1 for the wide taps, taps for the Gauss ones) across
// it and not along it.
TEST_F(PostPassesGpuTest, BlurKeepsConstantsAndSpreadsLinesOverItsWidth)
{
  struct Case {
    const char* name;
    SBlurSetup setup;
    int spread;
  } cases[] = {{"shadow", kShadowBlur, 5}, {"depth_of_field", kDepthOfFieldBlur, 21}, {"occlusion", kOcclusionBlur, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CBlurBuffer blur;
    ASSERT_TRUE(blur.Create(c.setup, kW, kH, *m_engine, m_owner));
    IRenderTexture* source = Target(kW, kH);
    Clear(source, 0xFF406080u);
    ASSERT_TRUE(blur.Apply(*m_engine, *m_device, *source, kW, kH));
    const Picture constant = Read(blur.GetResult());
    Picture expected(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) std::memcpy(expected.At(x, y), constant.At(0, 0), 4);
    EXPECT_TRUE(Same(std::string("blur_constant_") + c.name, constant, expected));
    if (c.setup.format == kFormatRGBA8) {
      EXPECT_TRUE(Same(std::string("blur_source_") + c.name, constant, Read(source)));
    }

    for (bool column : {true, false}) {
      Picture line(kW, kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const bool on = column ? x == 30 : y == 20;
          std::memset(line.At(x, y), on ? 255 : 0, 3);
          line.At(x, y)[3] = 255;
        }
      Fill(source, line);
      ASSERT_TRUE(blur.Apply(*m_engine, *m_device, *source, kW, kH));
      const Picture spread = Read(blur.GetResult());
      int lit = 0;
      for (int i = 0; i < (column ? kW : kH); ++i) {
        const uint8_t* p = column ? spread.At(i, 10) : spread.At(10, i);
        if (p[0] > 0) ++lit;
        if (c.setup.switch2 && p[0] > 0) {
          EXPECT_NEAR(p[0], 255.0 / c.spread, 1.0) << i;
        }
      }
      EXPECT_EQ(lit, c.spread) << (column ? "column" : "row");
      for (int j = 0; j < (column ? kH : kW); ++j) {
        const uint8_t* a = column ? spread.At(30, j) : spread.At(j, 20);
        EXPECT_EQ(a[0], column ? spread.At(30, 10)[0] : spread.At(10, 20)[0]) << j;
      }
    }
  }
  EXPECT_TRUE(m_owner.shown.empty());
}

// At the focus distance the depth-of-field frame gives the sharp picture; far from it
// the blurred one.
TEST_F(PostPassesGpuTest, DepthOfFieldIsSharpAtTheFocusDistance)
{
  CDOFFrame frame;
  ASSERT_TRUE(frame.Create(kW, kH, *m_engine, m_owner));
  IRenderTexture* scene = Target(kW, kH);
  const Picture sharp = testsupport::writers::RandomPicture(kW, kH, 93);
  Fill(scene, sharp);
  IRenderTexture* zMap = Target(kW, kH);
  IRenderTexture* output = Target(kW, kH);
  // Z map red = depth / far; far 255 puts the focus distance 128 at red 128.
  struct Case {
    uint32_t zMapColour;
    bool sharpExpected;
  } cases[] = {{0xFF800000u, true}, {0xFF100000u, false}};
  for (const Case& c : cases) {
    Clear(zMap, c.zMapColour);
    ASSERT_TRUE(output->BeginDraw());
    EXPECT_TRUE(frame.Apply(scene, zMap, *m_engine, *m_device, 255.0f, 128.0f, 2.0f, 1.0f));
    EXPECT_TRUE(output->EndDraw());
    const Picture expected = c.sharpExpected ? Read(scene) : Read(frame.GetBlur().GetResult());
    EXPECT_TRUE(Same(c.sharpExpected ? "dof_focus" : "dof_far", Read(output), expected));
  }
  EXPECT_FALSE(Same("dof_blur_differs", Read(frame.GetBlur().GetResult()), Read(scene)));
}

// A flat wall facing the camera (one depth everywhere) gets no occlusion: alone it shows
// white, composed over the scene it changes nothing. A step in depth occludes the far
// side next to it, and only there.
TEST_F(PostPassesGpuTest, AFlatWallGetsNoOcclusion)
{
  CSSAOFrame frame;
  ASSERT_TRUE(frame.Create(kW, kH, *m_engine, m_owner));
  IRenderTexture* zMap = Target(kW, kH);
  IRenderTexture* output = Target(kW, kH);
  geometry::CProjection projection;
  projection.Set(1.0f, kW, kH, 101.0f, 60.0f);
  // Tint, then range 0.5, strength 1, bias 0.001, one turn from 1 to 4 pixels.
  const std::vector<float> values = {0.25f, 0.5f, 0.75f, 0.5f, 1.0f, 0.001f, 1.0f, 1.0f, 4.0f};
  const auto compose = [&](uint32_t background, bool alone) {
    Clear(output, background);
    EXPECT_TRUE(output->BeginDraw());
    EXPECT_TRUE(frame.Compose(*m_engine, *m_device, OcclusionComposeColour(64, 128, 192, alone), alone));
    EXPECT_TRUE(output->EndDraw());
    return Read(output);
  };

  Clear(zMap, 0xFFC80000u);
  ASSERT_TRUE(frame.Render(*m_engine, *m_device, zMap, kW, kH, projection, values));
  Picture white(kW, kH);
  std::fill(white.rgba.begin(), white.rgba.end(), uint8_t(255));
  Picture alone = compose(0xFF000000u, true);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) alone.At(x, y)[3] = 255;  // blend 6 writes alpha 0 where nothing occludes
  EXPECT_TRUE(Same("ao_flat_alone", alone, white));
  // Colour only: the target's alpha is not part of the picture.
  const auto opaque = [](Picture p) {
    for (size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;
    return p;
  };
  Clear(output, 0xFF203040u);
  const Picture scene = Read(output);
  EXPECT_TRUE(Same("ao_flat_composed", opaque(compose(0xFF203040u, false)), opaque(scene)));

  Picture step(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = step.At(x, y);
      p[0] = x < 32 ? 200 : 100;  // the right half nearer
      p[1] = p[2] = 0;
      p[3] = 255;
    }
  Fill(zMap, step);
  ASSERT_TRUE(frame.Render(*m_engine, *m_device, zMap, kW, kH, projection, values));
  const Picture stepped = compose(0xFF000000u, true);
  // The far side at the step is darkest; the 5-pixel blur carries a little over the
  // step, and nothing further.
  EXPECT_LT(stepped.At(31, 24)[0], 240);
  EXPECT_LT(stepped.At(31, 24)[0], stepped.At(33, 24)[0]);
  EXPECT_EQ(stepped.At(10, 24)[0], 255);
  EXPECT_EQ(stepped.At(34, 24)[0], 255);
  EXPECT_EQ(stepped.At(50, 24)[0], 255);
}

// The Z-map pass writes view depth / far with alpha 1 where it draws; the rest keeps the
// clear (0), which the post passes read as "nothing drawn".
TEST_F(PostPassesGpuTest, TheZMapHoldsViewDepthOverFar)
{
  IVertexBuffer* wall = ModelQuad(0.5f, 5.0f);
  IIndexBuffer* indices = QuadIndices();
  CRenderParam render;
  render.farZ = 10.0f;
  render.projectionMatrix = math3d::SMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1);
  CDrawParam draw;
  draw.depthMapPass = true;
  CShaderParam shader;
  ASSERT_TRUE(shader.Build(draw, render, CRenderConfig{2, 0}, false, false));
  ASSERT_TRUE(shader.GetZ());
  IRenderTexture* zMap = Target(kW, kH, kFormatRGBA16Float);
  ASSERT_TRUE(zMap->BeginDraw());
  EXPECT_TRUE(m_engine->ClearTargetAndDepth(0, 1.0f));
  m_engine->SetBlendMode(0);
  EXPECT_TRUE(m_engine->Set3DShader(&render, &draw, &shader));
  EXPECT_TRUE(DrawQuad(*wall, *indices));
  EXPECT_TRUE(zMap->EndDraw());
  m_engine->ResetCurrentShader();
  const Picture picture = Read(zMap);
  const uint8_t* centre = picture.At(kW / 2, kH / 2);
  EXPECT_NEAR(centre[0] + centre[2], 128, 1);  // 0.5 in red, whichever end red is stored at
  EXPECT_EQ(centre[3], 255);
  const uint8_t* corner = picture.At(1, 1);
  EXPECT_EQ(corner[0] + corner[1] + corner[2] + corner[3], 0);
}

// A receiver behind a caster, lit along the view, is darker under the caster than
// beside it; a textured caster is cut out by the alpha test where its texture is clear.
TEST_F(PostPassesGpuTest, AShadowedReceiverIsDarkerThanALitOne)
{
  CSplitShadowMap maps(*m_engine, *m_device, m_owner);
  ASSERT_TRUE(maps.Create(4));
  SShadowCamera camera;
  camera.forward = {0, 0, 1};
  camera.lightDirection = {0, 0, 1};
  maps.SetCamera(camera);
  models::CSphereVolumeList casters;
  // The caster over the top right quarter of the view (clip x and y above 0), so that a
  // map read mirrored in either axis misses it.
  casters.Add({0.4f, 0.4f, 0.2f, 0.3f});
  IVertexBuffer* caster = ModelQuad(0.2f, 0.2f, 0.4f, 0.4f);
  IVertexBuffer* receiver = ModelQuad(1.0f, 0.5f);
  IIndexBuffer* indices = QuadIndices();
  ASSERT_TRUE(maps.SetupSplit(0, 0, casters, 0.0f, 1.0f));
  CShadowMap& map = *maps.GetMap(0);

  CLightValues lights;
  lights.values[10] = 1.0f;  // light along +z: the receiver faces it
  for (int i : {11, 12, 13}) lights.values[i] = 0.8f;
  for (int i : {14, 15, 16}) lights.values[i] = 0.2f;
  CRenderParam render;
  render.lights = &lights;
  render.farZ = 1.0f;
  render.shadowMapsActive = true;
  render.shadows[0].matrix = maps.GetShadowMatrix();
  CDrawParam receiverDraw;
  receiverDraw.shadowReceiver = true;
  CShaderParam shader;
  ASSERT_TRUE(shader.Build(receiverDraw, render, CRenderConfig{2, 0}, false, false));
  ASSERT_TRUE(shader.GetShadowMode());

  const auto textureOf = [&](uint8_t alpha) {
    Picture p(2, 2);
    for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = 255, p.rgba[i + 3] = alpha;
    auto surface = graphics_test::FromPicture(p);
    ITexture* texture = m_engine->GetCachedTexture(surface.Get(), false);
    m_objects.push_back(texture);
    return texture;
  };
  struct Case {
    const char* name;
    ITexture* texture;
    int centre;  // the ambient light alone under a caster, full light without one
  } cases[] = {{"untextured", nullptr, 51}, {"opaque", textureOf(255), 51}, {"cut out", textureOf(100), 255}};
  IRenderTexture* output = Target(kW, kW);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(maps.BeginSplit(0));
    CDrawParam casterDraw;
    casterDraw.texture = c.texture;
    EXPECT_TRUE(map.SetupCasterShader(math3d::SMatrix(), false, nullptr, nullptr, &casterDraw));
    EXPECT_TRUE(DrawQuad(*caster, *indices));
    m_device->SetAlphaTest(0, 0);
    ASSERT_TRUE(maps.EndSplit(0));

    ASSERT_TRUE(output->BeginDraw());
    EXPECT_TRUE(m_engine->ClearTargetAndDepth(0xFF000000u, 1.0f));
    m_engine->SetDepthEnable(false);
    m_engine->SetBlendMode(0);
    EXPECT_TRUE(m_engine->Set3DShader(&render, &receiverDraw, &shader));
    EXPECT_TRUE(map.GetBlurredTexture()->Bind(kShadowMapStage, 1, 0, 1));
    EXPECT_TRUE(DrawQuad(*receiver, *indices));
    EXPECT_TRUE(output->EndDraw());
    m_device->UnbindStage(kShadowMapStage);
    m_engine->ResetCurrentShader();
    const Picture picture = Read(output);
    // Pixel rows run downwards: clip (0.4, 0.4) is pixel (44.8, 19.2).
    EXPECT_NEAR(picture.At(45, 19)[0], c.centre, 3);
    for (const auto& [x, y] : {std::pair{19, 19}, std::pair{45, 45}, std::pair{19, 45}, std::pair{3, 60}})
      EXPECT_NEAR(picture.At(x, y)[0], 255, 1) << x << ", " << y;
  }
  EXPECT_TRUE(m_owner.shown.empty());
}

}  // namespace
}  // namespace engine3d::renderer
