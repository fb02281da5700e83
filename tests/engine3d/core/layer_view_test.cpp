// A 3D layer part shows its scene: a part of the parts engine with a 3D layer gets a
// plug-in of the 3D plug-in library, whose renderer builds and draws the view of a
// generated model while the sprite scene composes the frame on llvmpipe. The screen read
// back shows the model's silhouette where its projection puts it, in its unlit colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine3d/core/plugin_library.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/gl_view_device.h"
#include "engine3d/renderer/line_list_view.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/parts_view.h"
#include "tests/engine3d/renderer/box_scene.h"
#include "tests/engine3d/renderer/scene_fakes.h"
#include "tests/graphics/spriteengine/scene_fixture.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

using namespace engine3d::renderer;
using namespace engine3d::renderer::box_test;
using math3d::S3D;
using spriteengine_test::kViewHeight;
using spriteengine_test::kViewWidth;

// The owner of the layer's renderer: messages recorded, views on the GL device.
class CLayerOwner final : public ISceneOwner {
public:
  CLayerOwner(glrenderer::CGraphEngine& engine, IViewScene& scene) : m_device(engine), m_scene(scene) {}
  bool Report3DError(const char* text) override
  {
    errors.emplace_back(text);
    return false;
  }
  void SetErrorQueueing(bool) override {}
  void Flush3DErrors() override {}
  void WaitUntilIdle() override {}
  std::unique_ptr<IInstanceList> MakeInstanceList() override { return std::make_unique<fakes::CFakeInstances>(); }
  std::unique_ptr<ILightParams> MakeLightParams() override { return std::make_unique<fakes::CFakeLights>(); }
  std::unique_ptr<ISceneView> MakeView(CCassorModel& model, bool) override
  {
    auto view = std::make_unique<CCassorView>(*this, m_scene, m_effects, SViewDevices{&m_device, &m_device});
    if (!view->Init(model, graph)) return nullptr;
    views.push_back(view.get());
    return view;
  }

  IGraphEngine* graph = nullptr;
  std::vector<std::string> errors;
  std::vector<CCassorView*> views;

private:
  CGLViewDevice m_device;
  IViewScene& m_scene;
  CNoViewEffects m_effects;
};

// Points of a convex polygon around their centre, and how far a point lies inside it
// (negative outside), in pixels.
std::vector<S3D> ConvexHull(std::vector<S3D> points)
{
  std::sort(points.begin(), points.end(),
            [](const S3D& a, const S3D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](const S3D& o, const S3D& a, const S3D& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<S3D> hull(2 * points.size());
  size_t k = 0;
  for (const S3D& p : points) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  for (size_t i = points.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  hull.resize(k - 1);
  return hull;
}

float InsideBy(const std::vector<S3D>& hull, float x, float y)
{
  float least = 1e30f;
  for (size_t i = 0; i < hull.size(); ++i) {
    const S3D& a = hull[i];
    const S3D& b = hull[(i + 1) % hull.size()];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float distance = (ex * (y - a.y) - ey * (x - a.x)) / std::sqrt(ex * ex + ey * ey);
    least = std::min(least, distance);
  }
  return least;
}

class LayerViewTest : public spriteengine_test::SceneTest {
protected:
  void SetUp() override
  {
    SceneTest::SetUp();
    CreateSurfaceFactory();
    parts::sprites::SSpriteServices services = testsupport::parts::ProcessSpriteServices(m_scene);
    services.surfaces = &m_surfaces;
    m_services = services;
    m_host.spriteServices = &m_services;
    parts::sprites::InstallPlainView();
    m_host.baseWidth = kViewWidth;
    m_host.baseHeight = kViewHeight;
    parts::engine::SEngineServices engine;
    engine.host = &m_host;
    engine.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    m_parts = std::make_unique<parts::engine::CGUIEngine>(std::move(engine));
    m_services.constructionMaker = &m_parts->GetConstructionMaker();
    m_services.flatEngine = &m_parts->GetFlatEngine();

    m_plugins.SetManagerSource([this] {
      return static_cast<IDrawD3DPluginManager*>(static_cast<parts::engine::CDrawD3DPluginManager*>(
          m_parts->GetDrawD3DPluginManager(guids::IDrawD3DPluginManager)));
    });
    parts::sprites::Set3DPluginLibrary(&m_plugins);
  }
  void TearDown() override
  {
    DropLayers();
    parts::sprites::Set3DPluginLibrary(nullptr);
    SceneTest::TearDown();
    parts::core::SetPlainViewMaker(nullptr);
    m_services = {};
    ReleaseSurfaceFactory();
  }

  void DrawAndCheck(const std::array<int32_t, 4>& viewport);

  // The parts and their layers' plug-ins go, and with them every renderer: before what the
  // renderers draw goes.
  void DropLayers()
  {
    m_scene->ClearQueue();
    m_parts.reset();
    m_plugins.DestroyAll();
    m_surfaces.ReleaseAllDrawables();
  }

  parts::sprites::SSpriteServices m_services;
  parts::sprites::CSpriteSurfaceList m_surfaces;
  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::engine::CGUIEngine> m_parts;
  engine3d::core::CScene3DPlugins m_plugins;
};

// Draws the box in a 3D layer whose view covers the viewport (x, y, width, height) of the
// screen and checks the pixels of the screen read back.
void LayerViewTest::DrawAndCheck(const std::array<int32_t, 4>& viewport)
{
  const SBox box = MakeBox();
  CBoxDrawable drawable(*m_engine, box);
  CBoxScene scene(drawable);
  CLayerOwner owner(*m_engine, scene);
  owner.graph = m_engine;
  fakes::CFakeClock clock;
  clock.now = 1000;
  m_plugins.SetRendererMaker([&] {
    auto renderer = std::make_unique<CPlugin>(owner);
    CCassorEngine& engine = renderer->Engine();
    if (!engine.Init(m_engine, &clock)) return std::unique_ptr<CPlugin>();
    // The scene: a camera 5 units in front of the box, a 60 degree view of the whole screen.
    SSceneSettings& s = engine.Model().Settings();
    s.camera.position = {0.0f, 0.0f, -5.0f};
    s.viewport = viewport;
    engine.Model().SetProjection(1.0f, viewport[2], viewport[3], 100.0f, 60.0f);
    engine.SetDrawMode(2);
    return renderer;
  });

  // Part 4 of scene A shows a 3D layer in state 1.
  parts::core::CGUIComponent& part = *m_parts->GetSceneA().GetOrCreateComponent(4);
  auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*part.GetView());
  parts::sprites::C3DLayerSprite* layer = view.Get3DLayerSprite(1);
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(layer->Create());
  engine3d::core::CLayerPlugin* plugin = m_plugins.GetPlugin(layer->GetPluginIndex());
  ASSERT_NE(plugin, nullptr);
  ASSERT_TRUE(plugin->renderer);
  EXPECT_EQ(layer->GetShownPlugin(), plugin) << "bound to the part through the manager";

  parts::core::SControllerFrame frame;
  frame.elapsedMs = 16;
  m_parts->UpdatePartsEngine(frame, {});
  EXPECT_EQ(scene.builds, 1) << "the layer's view is built while the part is drawn";
  const graphics_test::Picture screen = Capture(kViewWidth, kViewHeight);
  EXPECT_EQ(drawable.draws, 1);
  EXPECT_TRUE(owner.errors.empty()) << owner.errors.front();
  EXPECT_TRUE(MessageTexts().empty());
  ASSERT_EQ(owner.views.size(), 1u);
  EXPECT_EQ(owner.views[0]->GetRenderLevel(), 2);

  // The silhouette from the scene model's own projection of the eight corners.
  const CCassorModel& model = plugin->renderer->Engine().Model();
  std::vector<S3D> projected;
  for (const S3D& corner : box.corners) {
    S3D world;
    math3d::TransformCoord(corner, box.world, world);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(model.WorldToScreen(world, x, y));
    // WorldToScreen truncates to the pixel; the hull wants the exact point.
    S3D clip;
    math3d::SMatrix viewProjection;
    math3d::MatrixMultiply(viewProjection, model.Settings().camera.GetViewMatrix(), model.Settings().projection.matrix);
    math3d::TransformCoord(world, viewProjection, clip);
    const float px = (clip.x + 1.0f) * 0.5f * float(viewport[2]), py = (0.5f - clip.y * 0.5f) * float(viewport[3]);
    EXPECT_EQ(x, static_cast<int32_t>(px));
    EXPECT_EQ(y, static_cast<int32_t>(py));
    // On the screen, the viewport's corner is where the view starts.
    projected.push_back({px + float(viewport[0]), py + float(viewport[1]), 0.0f});
  }
  const std::vector<S3D> hull = ConvexHull(projected);
  ASSERT_GE(hull.size(), 4u);

  const uint8_t* want = kUnlitRGB;
  int inside = 0, outside = 0, wrongInside = 0, wrongOutside = 0;
  for (int y = 0; y < kViewHeight; ++y) {
    for (int x = 0; x < kViewWidth; ++x) {
      const float depth = InsideBy(hull, float(x) + 0.5f, float(y) + 0.5f);
      const uint8_t* pixel = screen.At(x, y);
      if (depth > 1.5f) {
        ++inside;
        bool exact = true;
        for (int c = 0; c < 3; ++c) exact = exact && std::abs(int(pixel[c]) - int(want[c])) <= 1;
        if (!exact && ++wrongInside <= 3)
          ADD_FAILURE() << "inside at " << x << "," << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
                        << int(pixel[2]);
      } else if (depth < -1.5f) {
        ++outside;
        if ((pixel[0] | pixel[1] | pixel[2]) != 0 && ++wrongOutside <= 3)
          ADD_FAILURE() << "outside at " << x << "," << y << ": " << int(pixel[0]) << " " << int(pixel[1]) << " "
                        << int(pixel[2]);
      }
    }
  }
  EXPECT_GT(inside, 20) << "the box covers a good part of the view";
  EXPECT_GT(outside, 100);
  EXPECT_EQ(wrongInside, 0);
  EXPECT_EQ(wrongOutside, 0);

  // A layer that is not queued (its part fully transparent) builds no view.
  m_scene->ClearQueue();
  part.GetModel().SetAlpha(0);
  m_parts->UpdatePartsEngine(frame, {});
  EXPECT_TRUE(m_scene->GetQueue().empty());
  EXPECT_EQ(scene.builds, 1);
  DropLayers();
}

TEST_F(LayerViewTest, AGeneratedModelInA3DLayerPartReachesTheScreenWhereItsProjectionPutsIt)
{
  DrawAndCheck({0, 0, kViewWidth, kViewHeight});
}

TEST_F(LayerViewTest, AViewportInsideTheScreenTakesTheModelWithIt) { DrawAndCheck({9, 4, 26, 20}); }

}  // namespace
