// The view on the OpenGL renderer: frames of a generated model and of the debug detection
// lines drawn into the view's private target and their colour bytes counted.
#include <gtest/gtest.h>

#include <memory>

#include "box_scene.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/gl_view_device.h"
#include "graphics/glrenderer/graph_engine.h"
#include "scene_fakes.h"
#include "testsupport/gpu/shared_context.h"

namespace engine3d::renderer {
namespace {

using namespace box_test;

// Builds a real engine of 40 by 30 pixels on the shared test context, points a view at the origin
// and checks the byte histogram of what it draws. A pixel adds one count for each of its red,
// green and blue bytes, so a full frame gives 3 x 1200 = 3600 counts. Both tests work from that
// sum: bytes not taken by the drawn colour must be in bin 0, the background. Each test makes its
// engine first and releases it last, with everything built on it in an inner block.
constexpr int kWidth = 40, kHeight = 30;

glrenderer::CGraphEngine* MakeEngine()
{
  // Returns null when there is no context, which callers must check. A failed CreateDevice is only
  // recorded, since a gtest ASSERT cannot be used in a function that returns a value.
  glrenderer::GraphEngineSettings settings;
  settings.viewWidth = settings.backBufferWidth = kWidth;
  settings.viewHeight = settings.backBufferHeight = kHeight;
  settings.context = testsupport::gpu::SharedGlContext();
  if (!settings.context) return nullptr;
  auto* engine = new glrenderer::CGraphEngine(std::move(settings));
  EXPECT_TRUE(engine->CreateDevice());
  return engine;
}

void LookAtTheOrigin(CCassorModel& model, int32_t drawMode)
{
  SSceneSettings& s = model.Settings();
  s.drawMode = drawMode;
  s.camera.position = {0.0f, 0.0f, -5.0f};
  s.viewport = {0, 0, kWidth, kHeight};
  model.SetProjection(1.0f, kWidth, kHeight, 100.0f, 60.0f);
}

TEST(GlViewTest, CountRenderedColoursCountsTheDrawnModel)
{
  glrenderer::CGraphEngine* engine = MakeEngine();
  ASSERT_NE(engine, nullptr);
  {
    const SBox box = MakeBox();
    CBoxDrawable drawable(*engine, box);
    CBoxScene scene(drawable);
    CNoViewEffects effects;
    CGLViewDevice device(*engine);
    fakes::CFakeOwner owner;
    CCassorModel model(owner);
    LookAtTheOrigin(model, 2);
    // Declared last so that it is destroyed first, while the owner, scene, effects, device and
    // model it was given still exist.
    CCassorView view(owner, scene, effects, {&device, &device});
    ASSERT_TRUE(view.Init(model, engine));

    // Twice: each count draws a frame of its own.
    for (int frame = 0; frame < 2; ++frame) {
      // Zeroed for each frame so that the figures below belong to that frame alone.
      std::array<uint32_t, 256> counters{};
      ASSERT_TRUE(view.CountRenderedColours(counters)) << frame;
      EXPECT_TRUE(owner.shown.empty());
      EXPECT_EQ(drawable.draws, frame + 1);
      // One bin per channel works because the three bytes of kUnlitRGB must differ and be
      // non-zero. With 300 covered pixels, each of their bins holds 300 and bin 0 holds 3 x 900 =
      // 2700.
      const uint32_t covered = counters[kUnlitRGB[0]];
      EXPECT_GT(covered, 100u) << frame;
      EXPECT_EQ(counters[kUnlitRGB[1]], covered) << frame;
      EXPECT_EQ(counters[kUnlitRGB[2]], covered) << frame;
      EXPECT_EQ(counters[0], 3u * (kWidth * kHeight - covered)) << frame << ": the rest is the cleared background";
    }
  }
  // The zero shows that nothing destroyed with the block above still holds a reference to the
  // engine.
  EXPECT_EQ(engine->Release(), 0);
}

// The detection lines of debug switch 1 reach the picture over everything, white, on the
// basic draw mode.
TEST(GlViewTest, DetectionLinesAreDrawnOverTheScene)
{
  glrenderer::CGraphEngine* engine = MakeEngine();
  ASSERT_NE(engine, nullptr);
  {
    // Every call succeeds but no drawables are collected, so the lines are the only thing that can
    // colour a pixel.
    struct SLinesScene final : IViewScene {
      bool SetTextureReduction(int32_t) override { return true; }
      bool BuildViews(IInstanceList&, const std::array<int32_t, 6>&, CSurfaceTextureManager&, IGraphEngine&) override
      {
        return true;
      }
      bool BuildParticleCamera(models::CSQT&) override { return true; }
      bool UpdateViews(const SViewUpdate&) override { return true; }
      void CollectBoundingVolumes(models::CSphereVolumeList&) override {}
      void PrepareDrawOptions() override {}
      void CollectDrawables(CDrawInstanceList&) override {}
      bool IsLoading() override { return false; }
      bool MatchesInstances(IInstanceList&, int32_t) override { return true; }
      void SetThreadLoading(bool) override {}
      void ClearViews() override {}
      // A horizontal and a vertical line through the middle of the view.
      bool GetDetectionLines(std::vector<geometry::CLine>& lines) override
      {
        lines = {geometry::MakeLine({-1.2f, 0.0f, 0.0f}, 0xFFFFFFFFu, {1.2f, 0.0f, 0.0f}, 0xFFFFFFFFu),
                 geometry::MakeLine({0.0f, -0.9f, 0.0f}, 0xFFFFFFFFu, {0.0f, 0.9f, 0.0f}, 0xFFFFFFFFu)};
        return true;
      }
    } scene;
    CNoViewEffects effects;
    CGLViewDevice device(*engine);
    fakes::CFakeOwner owner;
    CCassorModel model(owner);
    LookAtTheOrigin(model, 1);
    std::array<uint32_t, 256> counters{};
    {
      // The view gets its own block so that the check of the owner after it also covers the view's
      // destruction.
      CCassorView view(owner, scene, effects, {&device, &device});
      ASSERT_TRUE(view.Init(model, engine));
      ASSERT_TRUE(view.CountRenderedColours(counters));
      EXPECT_EQ(counters[255], 0u) << "switch 1 off: no lines";
      // Switched on after Init, so the same view must pick the setting up at its next frame.
      model.Settings().debugMode[1] = 1;
      counters = {};
      ASSERT_TRUE(view.CountRenderedColours(counters));
    }
    EXPECT_TRUE(owner.shown.empty());
    // About two lines of a view's width and height at 5 units: tens of pixels, all white.
    const uint32_t white = counters[255] / 3;
    EXPECT_EQ(counters[255] % 3, 0u);
    EXPECT_GT(white, 20u);
    EXPECT_LT(white, 80u);
    // White and background together account for every byte: 30 white pixels leave 3 x 1170 = 3510
    // in bin 0. A single blended grey pixel would break this.
    EXPECT_EQ(counters[0], 3u * (kWidth * kHeight - white));
  }
  EXPECT_EQ(engine->Release(), 0);
}

}  // namespace
}  // namespace engine3d::renderer
