// The view on the OpenGL renderer: a frame of a generated model drawn into the view's
// private target and its colour bytes counted.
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

constexpr int kWidth = 40, kHeight = 30;

TEST(GlViewTest, CountRenderedColoursCountsTheDrawnModel)
{
  glrenderer::GraphEngineSettings settings;
  settings.viewWidth = settings.backBufferWidth = kWidth;
  settings.viewHeight = settings.backBufferHeight = kHeight;
  settings.context = testsupport::gpu::SharedGlContext();
  ASSERT_NE(settings.context, nullptr);
  auto* engine = new glrenderer::CGraphEngine(std::move(settings));
  ASSERT_TRUE(engine->CreateDevice());
  {
    const SBox box = MakeBox();
    CBoxDrawable drawable(*engine, box);
    CBoxScene scene(drawable);
    CNoViewEffects effects;
    CGLViewDevice device(*engine);
    fakes::CFakeOwner owner;
    CCassorModel model(owner);
    SSceneSettings& s = model.Settings();
    s.drawMode = 2;
    s.camera.position = {0.0f, 0.0f, -5.0f};
    s.viewport = {0, 0, kWidth, kHeight};
    model.SetProjection(1.0f, kWidth, kHeight, 100.0f, 60.0f);
    CCassorView view(owner, scene, effects, {&device, &device});
    ASSERT_TRUE(view.Init(model, engine));

    // Twice: each count draws a frame of its own.
    for (int frame = 0; frame < 2; ++frame) {
      std::array<uint32_t, 256> counters{};
      ASSERT_TRUE(view.CountRenderedColours(counters)) << frame;
      EXPECT_TRUE(owner.shown.empty());
      EXPECT_EQ(drawable.draws, frame + 1);
      const uint32_t covered = counters[kUnlitRGB[0]];
      EXPECT_GT(covered, 100u) << frame;
      EXPECT_EQ(counters[kUnlitRGB[1]], covered) << frame;
      EXPECT_EQ(counters[kUnlitRGB[2]], covered) << frame;
      EXPECT_EQ(counters[0], 3u * (kWidth * kHeight - covered)) << frame << ": the rest is the cleared background";
    }
  }
  EXPECT_EQ(engine->Release(), 0);
}

}  // namespace
}  // namespace engine3d::renderer
