// A 3D layer part shows a loaded model and a billboard: the view of a 3D layer's plug-in
// draws the real drawables (a static model of two materials, a transparent mesh in front
// of an opaque one, and a billboard) pass by pass, and the sprite scene composes the frame
// on llvmpipe. The screen read back holds the opaque colour where only it covers, the
// transparent mesh's blend over it, and the billboard's texels. Lighting is off (the
// scene's lighting switch is 0), so each pixel is its texture's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/engine3d/core/layer_fixture.h"
#include "tests/engine3d/drawables/picture_fixture.h"

namespace {

using namespace engine3d::renderer;
using namespace engine3d::core::layer_test;
using drawables_test::picture::SPictureScene;
using math3d::S3D;

// The scene side of the view: one instance view holding the model and the billboard,
// made with the view's surface textures when the view is first built.
class CPictureViewScene final : public IViewScene {
public:
  explicit CPictureViewScene(glrenderer::CGraphEngine& engine) : m_engine(engine) {}
  bool SetTextureReduction(int32_t) override { return true; }
  bool BuildViews(IInstanceList&, const std::array<int32_t, 6>&, CSurfaceTextureManager& textures,
                  IGraphEngine&) override
  {
    ++builds;
    if (!m_picture) {
      m_picture = std::make_unique<SPictureScene>();
      if (!m_picture->Make(m_engine, textures, nullptr)) return false;
    }
    return true;
  }
  bool BuildParticleCamera(engine3d::models::CSQT&) override { return true; }
  bool UpdateViews(const SViewUpdate& frame) override
  {
    if (!m_picture) return false;
    m_picture->object.Update(frame.view, frame.projection, float(frame.elapsedMs), 0.0f, frame.shadowModeInUse);
    // The billboard faces the camera: its half width along the camera's right, its half
    // height along its up.
    engine3d::drawables::CBillboard& billboard = m_picture->billboard;
    const S3D& c = billboard.centre;
    billboard.depth =
        c.x * frame.view.m[0][2] + c.y * frame.view.m[1][2] + c.z * frame.view.m[2][2] + frame.view.m[3][2];
    const float w = SPictureScene::kBillboardHalfWidth;
    return billboard.WriteVertices({frame.right.x * w, frame.right.y * w, frame.right.z * w}, frame.up);
  }
  void CollectBoundingVolumes(engine3d::models::CSphereVolumeList&) override {}
  void PrepareDrawOptions() override
  {
    if (m_picture) m_picture->object.ApplyDrawOptions(true);
  }
  void CollectDrawables(CDrawInstanceList& list) override
  {
    if (!m_picture) return;
    collectedLoaded = m_picture->object.Materials().IsLoaded(nullptr);
    list.Add(&m_picture->object);
    list.Add(&m_picture->billboard);
  }
  bool IsLoading() override { return false; }
  bool MatchesInstances(IInstanceList&, int32_t) override { return true; }
  void SetThreadLoading(bool) override {}
  void ClearViews() override { m_picture.reset(); }
  bool GetDetectionLines(std::vector<engine3d::geometry::CLine>&) override { return true; }

  int builds = 0;
  bool collectedLoaded = false;  // the model's textures were made when last drawn

private:
  glrenderer::CGraphEngine& m_engine;
  std::unique_ptr<SPictureScene> m_picture;
};

// A rectangle of the screen, in pixels.
struct SScreenRect {
  float left = 0, top = 0, right = 0, bottom = 0;
  // How far the point lies inside (negative outside).
  float InsideBy(float x, float y) const { return std::min({x - left, right - x, y - top, bottom - y}); }
};

class LayerModelTest : public LayerFixture {
protected:
  // The world rectangle x0..x1, y -1..1 at depth z facing the camera, where the layer's
  // projection puts it on the screen (the viewport starting at its corner).
  SScreenRect Project(const CCassorModel& model, const std::array<int32_t, 4>& viewport, float x0, float x1, float z)
  {
    math3d::SMatrix viewProjection;
    math3d::MatrixMultiply(viewProjection, model.Settings().camera.GetViewMatrix(), model.Settings().projection.matrix);
    SScreenRect rect{1e30f, 1e30f, -1e30f, -1e30f};
    for (const float x : {x0, x1})
      for (const float y : {-1.0f, 1.0f}) {
        S3D clip;
        math3d::TransformCoord({x, y, z}, viewProjection, clip);
        const float px = (clip.x + 1.0f) * 0.5f * float(viewport[2]) + float(viewport[0]);
        const float py = (0.5f - clip.y * 0.5f) * float(viewport[3]) + float(viewport[1]);
        rect.left = std::min(rect.left, px), rect.right = std::max(rect.right, px);
        rect.top = std::min(rect.top, py), rect.bottom = std::max(rect.bottom, py);
      }
    return rect;
  }
};

TEST_F(LayerModelTest, ATransparentMeshOverAnOpaqueOneAndABillboardReachTheScreenInTheirColours)
{
  const std::array<int32_t, 4> viewport{0, 0, kViewWidth, kViewHeight};
  CPictureViewScene scene(*m_engine);
  CLayerOwner owner(*m_engine, scene);
  owner.graph = m_engine;
  fakes::CFakeClock clock;
  clock.now = 1000;
  SLayersGuard layers{*this};
  // The camera 2 units in front of the wall's plane, looking along +z.
  engine3d::core::CLayerPlugin* plugin = ShowLayer(owner, clock, viewport, {0.0f, 0.0f, -2.0f});
  ASSERT_NE(plugin, nullptr);
  plugin->renderer->Engine().Model().Settings().effectSwitches[1] = 0;

  // The view makes the surface textures' device textures over the frames it builds (one a
  // frame while loading in the background); the screen shows the frame built last.
  CCassorEngine& engine = plugin->renderer->Engine();
  RunFrame();
  for (int frame = 0; frame < 10 && engine.IsLoading(); ++frame) {
    m_scene->ClearQueue();
    RunFrame();
  }
  EXPECT_FALSE(engine.IsLoading());
  EXPECT_GE(scene.builds, 1) << "the layer's view is built while the part is drawn";
  const graphics_test::Picture screen = Capture(kViewWidth, kViewHeight);
  EXPECT_TRUE(owner.errors.empty()) << owner.errors.front();
  EXPECT_TRUE(MessageTexts().empty());
  ASSERT_EQ(owner.views.size(), 1u);
  ASSERT_TRUE(scene.collectedLoaded) << "the model is drawn with its textures";

  const CCassorModel& model = plugin->renderer->Engine().Model();
  const SScreenRect wall = Project(model, viewport, -1.0f, 1.0f, SPictureScene::kWallZ);
  const SScreenRect glass = Project(model, viewport, -1.0f, 0.0f, SPictureScene::kGlassZ);
  const float bx = SPictureScene::kBillboardX, bw = SPictureScene::kBillboardHalfWidth;
  const SScreenRect billboard = Project(model, viewport, bx - bw, bx + bw, SPictureScene::kBillboardZ);

  // What each region must show, nearest first; pixels within 1.5 of an edge are not fixed.
  // The glass past the wall's edge blends over the cleared layer and is not checked.
  constexpr uint8_t kBlack[3] = {0, 0, 0};
  struct SRegion {
    const char* name;
    const SScreenRect* rect;
    const uint8_t* rgb;
    int seen = 0, wrong = 0;
  };
  std::array<SRegion, 3> regions{{{"billboard", &billboard, drawables_test::picture::kGreen},
                                  {"glass over wall", &glass, drawables_test::picture::kGlassOverRed},
                                  {"wall", &wall, drawables_test::picture::kRed}}};
  SRegion outside{"outside", nullptr, kBlack};
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
      SRegion* region = nullptr;
      bool onEdge = false;
      for (SRegion& r : regions) {
        const float inside = r.rect->InsideBy(cx, cy);
        if (std::abs(inside) <= 1.5f) onEdge = true;
        if (inside > 1.5f) {
          region = &r;
          break;
        }
        if (onEdge) break;
      }
      if (region == &regions[1] && wall.InsideBy(cx, cy) <= 1.5f) continue;
      if (!region) {
        if (onEdge || glass.InsideBy(cx, cy) > -1.5f || wall.InsideBy(cx, cy) > -1.5f) continue;
        region = &outside;
      }
      ++region->seen;
      const uint8_t* pixel = screen.At(x, y);  // the screen's bytes: R, G, B
      bool exact = true;
      for (int c = 0; c < 3; ++c) exact = exact && std::abs(int(pixel[c]) - int(region->rgb[c])) <= 2;
      if (!exact && ++region->wrong <= 3)
        ADD_FAILURE() << region->name << " at " << x << "," << y << ": R " << int(pixel[0]) << " G " << int(pixel[1])
                      << " B " << int(pixel[2]);
    }
  for (const SRegion& r : regions) {
    EXPECT_GT(r.seen, 10) << r.name;
    EXPECT_EQ(r.wrong, 0) << r.name;
  }
  EXPECT_GT(outside.seen, 100);
  EXPECT_EQ(outside.wrong, 0);
}

}  // namespace
