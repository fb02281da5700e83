// The debug shadow sphere drawn through the OpenGL renderer on the headless context: a
// sphere of radius 0.5 in the middle of a black view covers the disc of that radius in
// white at half alpha and leaves the rest black; it draws nothing outside the
// normal-blending transparent pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine3d/drawables/shadow_sphere.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "tests/engine3d/drawables/drawable_fixture.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace drawables_test {
namespace {

constexpr int kSphereView = 16;

TEST(ShadowSphere, CoversItsDiscAtHalfAlphaInTheTransparentPassOnly)
{
  glrenderer::GraphEngineSettings settings;
  settings.viewWidth = settings.backBufferWidth = kSphereView;
  settings.viewHeight = settings.backBufferHeight = kSphereView;
  settings.context = testsupport::gpu::SharedGlContext();
  ASSERT_TRUE(settings.context);
  auto* engine = new glrenderer::CGraphEngine(std::move(settings));
  ASSERT_TRUE(engine->CreateDevice());
  {
    engine3d::renderer::CRenderer renderer;
    renderer.CreateShader(*engine);
    renderer.Config().renderLevel = 2;
    renderer.Param().lightingSwitch = 0;

    engine3d::drawables::CShadowSphere sphere;
    EXPECT_TRUE(sphere.Draw(engine3d::renderer::kPassTransparent, &renderer, engine)) << "nothing made yet";
    ASSERT_TRUE(sphere.Create(*engine));
    sphere.SetTransform({0, 0, 0.5f, 0.5f});
    EXPECT_EQ(sphere.GetDepth(), engine3d::renderer::kDrawLastDepth);

    glrenderer::CRenderTarget* target = engine->CreateRenderTarget();
    ASSERT_TRUE(target->Create(kSphereView, kSphereView, 1, 1, 0));
    ASSERT_TRUE(engine->SetBackBufferTarget() && target->BeginDraw() && engine->ClearTargetAndDepth(0, 1.0f));
    ASSERT_TRUE(engine->SetRasterizerState(0));
    for (int32_t pass : {0, 4, 5}) EXPECT_TRUE(sphere.Draw(pass, &renderer, engine)) << pass;
    ASSERT_TRUE(target->EndDraw());
    common::CRef<ISurface> shot =
        common::CRef<ISurface>::Adopt(surfacefactory::CSurface::Create(kSphereView, kSphereView, true, true));
    ASSERT_TRUE(target->CopyToSurface(shot.Get()));
    target->Release();

    // Inside the disc the sphere's grey, outside black; the pixels its outline crosses may
    // be either and are taken as read.
    const uint8_t* middle = shot->GetPixelAddress(kSphereView / 2, kSphereView / 2);
    const uint8_t inside[3] = {middle[0], middle[1], middle[2]};
    // White at half alpha over black, once or where both of its sides are drawn twice.
    EXPECT_TRUE(inside[0] == inside[1] && inside[1] == inside[2]);
    EXPECT_TRUE(inside[0] >= 127 && inside[0] <= 192) << int(inside[0]);
    std::vector<uint8_t> actual(size_t(kSphereView) * kSphereView * 4), expected(actual.size());
    const float centre = kSphereView / 2.0f, radius = kSphereView / 4.0f;
    for (int y = 0; y < kSphereView; ++y)
      for (int x = 0; x < kSphereView; ++x) {
        const uint8_t* p = shot->GetPixelAddress(x, y);
        uint8_t* a = &actual[size_t(y * kSphereView + x) * 4];
        a[0] = p[0], a[1] = p[1], a[2] = p[2], a[3] = 255;
        uint8_t* e = &expected[size_t(y * kSphereView + x) * 4];
        const float d = std::hypot(float(x) + 0.5f - centre, float(y) + 0.5f - centre);
        if (d < radius - 1.0f)
          std::memcpy(e, inside, 3);
        else if (d > radius + 1.0f)
          std::memset(e, 0, 3);
        else
          std::memcpy(e, a, 3);
        e[3] = 255;
      }
    EXPECT_TRUE(testsupport::gpu::ComparePixels("shadow_sphere",
                                                {actual.data(), kSphereView, kSphereView, kSphereView * 4},
                                                {expected.data(), kSphereView, kSphereView, kSphereView * 4}, 2));
  }
  EXPECT_TRUE(platform::gpu::CheckGl("test end"));
  EXPECT_EQ(engine->Release(), 0);
}

}  // namespace
}  // namespace drawables_test
