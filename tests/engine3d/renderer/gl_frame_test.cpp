// Frames of the 3D view drawn by the OpenGL graphics engine and read back: the pass
// sequence on a real device, the viewport, depth between meshes, the multisampled scene
// target resolved before depth of field samples it, and the half-float Z and shadow maps.
#include <gtest/gtest.h>

#include <memory>

#include "engine3d/renderer/cassor_model.h"
#include "gl_scene.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using namespace gltest;

constexpr uint32_t kFrontArgb = 0xFFE04020u;
constexpr uint32_t kBackArgb = 0xFF30C0A0u;
constexpr uint32_t kCornerArgb = 0xFF2020F0u;
constexpr float kFrontDepth = 0.3f;  // view depths
constexpr float kBackDepth = 2.5f;
constexpr float kFar = 10.0f;  // the Z map holds view depth / far

// The view's passes for these scenes: the meshes, and depth of field as a 1:1 copy of the
// (resolved) scene picture into the frame's target, with the Z map it was given kept.
class CCopyPasses final : public IViewPasses {
public:
  CCopyPasses(glrenderer::CGraphEngine& engine, std::vector<CDrawInstance*> drawables)
      : drawables(std::move(drawables)), m_engine(engine)
  {
  }
  bool CreateShadowMaps(int32_t) override { return false; }
  void ReleaseShadowMaps() override {}
  bool RefreshShadowMaps() override { return true; }
  bool DrawShadowMaps(const CDrawInstanceList&) override { return false; }
  bool BindShadowMap(int32_t, math3d::SMatrix&, float&) override { return false; }
  bool DrawShadowDebugSprites() override { return true; }
  bool CreateDOFFrame(int32_t, int32_t) override { return true; }
  void ReleaseDOFFrame() override {}
  bool RefreshDOFFrame() override { return true; }
  bool ApplyDOF(IRenderTexture* scene, IRenderTexture* zMap, float, float, float, float) override
  {
    ++dofApplied;
    dofZMap = zMap;
    if (!scene) return false;
    const float w = float(scene->GetWidth()), h = float(scene->GetHeight());
    struct SVertex {
      float x, y, z, w;
      uint32_t colour;
      float u, v;
    } quad[] = {
        {0, 0, 0.5f, 1, ~0u, 0, 0}, {w, 0, 0.5f, 1, ~0u, 1, 0}, {0, h, 0.5f, 1, ~0u, 0, 1}, {w, h, 0.5f, 1, ~0u, 1, 1}};
    if (!m_quad) {
      m_quad.reset(static_cast<glrenderer::CVertexBuffer*>(m_engine.CreateVertexBuffer()));
      const int codes[] = {0, 4, 6};
      if (!m_quad->CreateStatic(4, codes, 3, quad)) return false;
    }
    m_engine.SetDepthEnable(false);
    return m_engine.SetTransformedSpriteShader(1, 0, 0, 1, 1, -1) && scene->Bind(0, 0, 0, 1) && m_quad->Bind() &&
           m_quad->DrawTriangleStrip();
  }
  bool CreateAOFrame(int32_t, int32_t) override { return false; }
  void ReleaseAOFrame() override {}
  bool RefreshAOFrame() override { return true; }
  bool RenderAO(IRenderTexture*) override { return false; }
  bool ComposeAO(int32_t, int32_t, int32_t, bool) override { return false; }
  void CollectDrawables(CDrawInstanceList& list) override
  {
    for (CDrawInstance* d : drawables) list.Add(d);
  }
  bool DrawDebugLines(CRenderer&) override { return true; }

  std::vector<CDrawInstance*> drawables;
  int dofApplied = 0;
  IRenderTexture* dofZMap = nullptr;

private:
  struct SRelease {
    void operator()(IVertexBuffer* b) const { b->Release(); }
  };
  glrenderer::CGraphEngine& m_engine;
  std::unique_ptr<glrenderer::CVertexBuffer, SRelease> m_quad;
};

// Two meshes of the scenes, in clip-space units: a back quad over the whole view and a
// front triangle over its upper left half, whose long edge crosses pixels diagonally. The
// front one is collected first, so the back one only stays behind it through the depth
// test. The projection keeps x and y and scales the view depth by 0.1 into 0..1.
struct SFrameScene {
  explicit SFrameScene(glrenderer::CGraphEngine& engine)
  {
    SMeshBuilder back;
    back.Quad(-1, 1, 1, -1, kBackDepth, kBackArgb);
    SMeshBuilder front;
    front.Triangle({{{-1.0f, 1.0f}, {0.9f, 1.0f}, {-1.0f, -0.9f}}}, kFrontDepth, kFrontArgb);
    frontMesh = std::make_unique<CMeshDrawable>(engine, front, SMeshLook{});
    backMesh = std::make_unique<CMeshDrawable>(engine, back, SMeshLook{});
    passes = std::make_unique<CCopyPasses>(engine, std::vector<CDrawInstance*>{frontMesh.get(), backMesh.get()});
    EXPECT_TRUE(renderer.CreateShader(engine));
    renderer.Param().projectionMatrix = math3d::SMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1);
    renderer.Param().farZ = kFar;
    renderer.Param().textureFilterLevel = 0;
  }

  // Whether the pixel (relative to the viewport of w x h) lies in the front triangle: the
  // edge from (0.9, 1) to (-1, -0.9) in clip space is x - y = -0.1.
  static double FrontEdgeDistance(int x, int y, int w, int h)
  {
    const double cx = (x + 0.5) / w * 2 - 1, cy = 1 - (y + 0.5) / h * 2;
    return -(cx - cy + 0.1);  // above 0 inside
  }

  std::unique_ptr<CMeshDrawable> frontMesh;
  std::unique_ptr<CMeshDrawable> backMesh;
  std::unique_ptr<CCopyPasses> passes;
  CRenderer renderer;
  CDrawInstanceList list;
  fakes::CFakeOwner owner;
};

// A frame without post effects draws straight into the viewport of the model, which sits
// inside a larger target: outside it the target keeps its clear colour; inside, the front
// triangle covers the back quad wherever it lies. With the edge pass on (drawn with front
// faces culled), a transparent quad drawn after it still shows: the edge pass puts the
// default culling back.
TEST_F(GlSceneTest, FrameIntoTheViewportKeepsTheNearerMesh)
{
  constexpr int kW = 24, kH = 20;
  constexpr int kX = 4, kY = 2, kVw = 16, kVh = 16;
  MakeEngine(kW, kH, 0);
  SFrameScene scene(*engine);
  CEngineViewDevice device(*engine);
  CCassorModel model(scene.owner);
  model.Settings().viewport = {kX, kY, kVw, kVh};
  model.Settings().drawMode = 2;
  model.Settings().effectSwitches[0] = 1;
  SMeshBuilder corner;  // clip x 0.5..1, y -0.5..-1: viewport pixels 12..15 in both
  corner.Quad(0.5f, -0.5f, 1.0f, -1.0f, 0.1f, kCornerArgb);
  SMeshLook see;
  see.transparent = true;
  CMeshDrawable cornerMesh(*engine, corner, see);
  scene.passes->drawables.push_back(&cornerMesh);
  CViewFrame frame(*engine, device, *scene.passes, scene.owner);
  frame.SetRenderLevel(model.Settings());
  ASSERT_TRUE(frame.UpdateResources(model.Settings()));
  EXPECT_FALSE(frame.GetSceneTarget().IsCreated());
  EXPECT_FALSE(frame.GetZMap().IsCreated());

  const Picture actual = RenderInto(kW, kH, [&] { return frame.Draw(model, scene.renderer, scene.list); });
  Picture expected(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= kX && x < kX + kVw && y >= kY && y < kY + kVh;
      if (!inside) continue;  // transparent black
      const bool front = SFrameScene::FrontEdgeDistance(x - kX, y - kY, kVw, kVh) > 0;
      const bool inCorner = x >= kX + 12 && y >= kY + 12;
      Put(expected, x, y, FromArgb(inCorner ? kCornerArgb : front ? kFrontArgb : kBackArgb));
    }
  EXPECT_TRUE(SamePicture("frame_viewport", actual, expected));
  EXPECT_EQ(scene.passes->dofApplied, 0);
  EXPECT_TRUE(scene.owner.shown.empty());
  EXPECT_TRUE(messages.empty());
}

// With depth of field the scene draws into a multisampled RGBA8 target (renderer option 0
// asks for 4 samples) that is resolved before the depth-of-field pass samples it: pixels
// clear of the edge show their mesh exactly, pixels the edge crosses a blend of the two
// (a single-sample picture has none). The Z map drawn before holds view depth / far as
// half floats: 0.03 within 1e-4, where an 8-bit target would round it to 0.031. A second frame without the
// front mesh shows the back one everywhere: both targets start each frame with their
// depth cleared.
TEST_F(GlSceneTest, DepthOfFieldSamplesTheResolvedSceneAndAHalfFloatZMap)
{
  constexpr int kW = 16, kH = 16;
  MakeEngine(kW, kH, 2);
  SFrameScene scene(*engine);
  CEngineViewDevice device(*engine);
  CCassorModel model(scene.owner);
  SSceneSettings& settings = model.Settings();
  settings.viewport = {0, 0, kW, kH};
  settings.drawMode = 3;
  settings.effectSwitches[2] = 1;
  settings.depthOfField = true;
  CViewFrame frame(*engine, device, *scene.passes, scene.owner);
  frame.SetRenderLevel(settings);
  ASSERT_TRUE(frame.UpdateResources(settings));
  ASSERT_TRUE(frame.GetSceneTarget().IsCreated());
  ASSERT_TRUE(frame.GetZMap().IsCreated());
  auto* sceneTarget = static_cast<glrenderer::CRenderTarget*>(frame.GetSceneTarget().GetTexture());
  auto* zMap = static_cast<glrenderer::CRenderTarget*>(frame.GetZMap().GetTexture());
  EXPECT_EQ(frame.GetSceneTarget().GetLastArgument(), 1);
  EXPECT_EQ(frame.GetZMap().GetLastArgument(), 1);
  EXPECT_GT(sceneTarget->GetSampleCount(), 1);
  EXPECT_EQ(zMap->GetSampleCount(), 1);

  const Picture actual = RenderInto(kW, kH, [&] { return frame.Draw(model, scene.renderer, scene.list); });
  EXPECT_EQ(scene.passes->dofApplied, 1);
  EXPECT_EQ(scene.passes->dofZMap, zMap);

  const SColour front = FromArgb(kFrontArgb), back = FromArgb(kBackArgb);
  Picture expected(kW, kH);
  int blended = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = SFrameScene::FrontEdgeDistance(x, y, kW, kH);
      const uint8_t* got = actual.At(x, y);
      if (std::abs(d) < 0.2) {
        // Within a pixel of the edge: what the samples give, a mix of the two colours.
        std::memcpy(expected.At(x, y), got, 4);
        const bool mixed =
            std::abs(got[0] - std::lround(front.r * 255)) > 1 && std::abs(got[0] - std::lround(back.r * 255)) > 1;
        if (mixed) ++blended;
        continue;
      }
      Put(expected, x, y, d > 0 ? front : back);
    }
  EXPECT_TRUE(SamePicture("frame_dof_resolved", actual, expected));
  EXPECT_GT(blended, 4);

  std::vector<float> depths;
  ASSERT_TRUE(zMap->CopyToFloats(&depths));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = SFrameScene::FrontEdgeDistance(x, y, kW, kH);
      if (std::abs(d) < 0.2) continue;
      const float* texel = &depths[(size_t(y) * kW + x) * 4];
      EXPECT_NEAR(texel[0], (d > 0 ? kFrontDepth : kBackDepth) / kFar, 1e-4) << x << "," << y;
      EXPECT_EQ(texel[3], 1.0f) << x << "," << y;
    }

  scene.passes->drawables = {scene.backMesh.get()};
  const Picture second = RenderInto(kW, kH, [&] { return frame.Draw(model, scene.renderer, scene.list); });
  Picture allBack(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) Put(allBack, x, y, back);
  EXPECT_TRUE(SamePicture("frame_dof_second", second, allBack));
  ASSERT_TRUE(zMap->CopyToFloats(&depths));
  for (size_t i = 0; i < depths.size(); i += 4) EXPECT_NEAR(depths[i], kBackDepth / kFar, 1e-4) << i / 4;
  EXPECT_TRUE(scene.owner.shown.empty());
  EXPECT_TRUE(messages.empty());
}

// Shadow maps are two-channel half floats: the caster pass writes the light-space depth and
// its square, which keep their precision there (an 8-bit target would round 0.3 to 0.298).
TEST_F(GlSceneTest, ShadowCastersWriteDepthMomentsIntoAHalfFloatTarget)
{
  MakeEngine(8, 8, 0);
  SMeshBuilder wall;
  wall.Quad(-1, 1, 1, -1, 3.0f, 0xFFFFFFFFu);  // clip depth 0.3 through the projection
  CMeshDrawable mesh(*engine, wall, SMeshLook{});
  ASSERT_TRUE(mesh.IsReady());
  fakes::CFakeOwner owner;
  CRenderTarget map;
  ASSERT_TRUE(map.Create(8, 8, kFormatRG16Float, 0, 1, *engine, owner));
  CRenderParam render;
  render.projectionMatrix = math3d::SMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1);
  CDrawParam draw;
  CShaderParam caster;
  ASSERT_TRUE(caster.BuildShadowCaster(false));
  ASSERT_TRUE(engine->BeginFrame());
  ASSERT_TRUE(engine->SetBackBufferTarget() && map.BeginDraw() && engine->ClearTargetAndDepth(0xFFFFFFFFu, 1.0f));
  engine->SelectDepthEnable(true);
  engine->SelectDepthWrite(true);
  EXPECT_TRUE(engine->Set3DShader(&render, &draw, &caster) && mesh.DrawBuffers());
  ASSERT_TRUE(map.EndDraw());
  ASSERT_TRUE(engine->EndFrame());

  std::vector<float> texels;
  ASSERT_TRUE(static_cast<glrenderer::CRenderTarget*>(map.GetTexture())->CopyToFloats(&texels));
  ASSERT_EQ(texels.size(), 8u * 8u * 4u);
  for (size_t i = 0; i < texels.size(); i += 4) {
    EXPECT_NEAR(texels[i], 0.3f, 2e-4) << i / 4;
    EXPECT_NEAR(texels[i + 1], 0.09f, 1e-4) << i / 4;
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace engine3d::renderer
