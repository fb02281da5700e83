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

#include "engine3d/renderer/renderer.h"
#include "tests/engine3d/core/layer_fixture.h"
#include "tests/engine3d/renderer/box_scene.h"

namespace {

using namespace engine3d::renderer;
using namespace engine3d::renderer::box_test;
using namespace engine3d::core::layer_test;
using math3d::S3D;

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

class LayerViewTest : public LayerFixture {
protected:
  void DrawAndCheck(const std::array<int32_t, 4>& viewport);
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
  // The camera 5 units in front of the box. Part 4 of scene A shows a 3D layer in state 1.
  parts::core::CGUIComponent* shown = nullptr;
  engine3d::core::CLayerPlugin* plugin = ShowLayer(owner, clock, viewport, {0.0f, 0.0f, -5.0f}, &shown);
  ASSERT_NE(plugin, nullptr);
  parts::core::CGUIComponent& part = *shown;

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
