#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/renderer/cassor_model.h"
#include "engine3d/renderer/projection.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using math3d::S3D;

TEST(ProjectionTest, MatrixTermsFollowTheFieldOfView)
{
  struct SCase {
    const char* name;
    float nearZ;
    int32_t width, height;
    float farZ, fov;
    float m00, m11, m22, m23, m32, m33;
    float nearHalfWidth, nearHalfHeight, farHalfWidth;
  };
  const float nan = std::nanf("");  // not checked
  const SCase cases[] = {
      {"orthographic", 10, 800, 600, 70, -20, 20, 26.666666f, 1.0f / 60, 0, -10.0f / 60, 1, nan, nan, nan},
      {"right angle", 1, 800, 600, 101, 90, 1, 1.3333333f, 1.01f, 1, -1.01f, 0, 1, 0.75f, 101},
      {"default", 10, 800, 600, 70, 45, 2.4142137f, 3.2189515f, 70.0f / 60, 1, -700.0f / 60, 0, 4.1421356f, 3.1066017f,
       28.994949f},
      {"zero height", 10, 800, 0, 70, 45, 2.4142137f, 0, 70.0f / 60, 1, -700.0f / 60, 0, 4.1421356f, 0, nan},
      {"zero height orthographic", 10, 800, 0, 70, -5, 5, 0, 1.0f / 60, 0, -10.0f / 60, 1, nan, nan, nan},
      {"zero depth", 5, 800, 600, 5, 90, 1, 1.3333333f, 0, 1, 0, 0, nan, nan, nan},
      {"zero width", 1, 0, 600, 101, 90, 1, 0, 1.01f, 1, -1.01f, 0, 1, 0, 101},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CProjection p;
    p.Set(c.nearZ, c.width, c.height, c.farZ, c.fov);
    const auto& m = p.matrix.m;
    EXPECT_NEAR(m[0][0], c.m00, 1e-5f);
    EXPECT_NEAR(m[1][1], c.m11, 1e-5f);
    EXPECT_NEAR(m[2][2], c.m22, 1e-5f);
    EXPECT_EQ(m[2][3], c.m23);
    EXPECT_NEAR(m[3][2], c.m32, 1e-5f);
    EXPECT_EQ(m[3][3], c.m33);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const bool named = (i == j) || (i == 2 && j == 3) || (i == 3 && j == 2);
        if (!named) {
          EXPECT_EQ(m[i][j], 0.0f) << i << j;
        }
        EXPECT_TRUE(std::isfinite(m[i][j])) << i << j;
      }
    }
    if (!std::isnan(c.nearHalfWidth)) {
      EXPECT_NEAR(p.nearHalfWidth, c.nearHalfWidth, 1e-4f);
    }
    if (!std::isnan(c.nearHalfHeight)) {
      EXPECT_NEAR(p.nearHalfHeight, c.nearHalfHeight, 1e-4f);
    }
    if (!std::isnan(c.farHalfWidth)) {
      EXPECT_NEAR(p.farHalfWidth, c.farHalfWidth, 1e-3f);
    }
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.fieldOfView, c.fov);
  }
  // A fresh projection is the default one.
  CProjection fresh;
  EXPECT_EQ(fresh.nearZ, 10.0f);
  EXPECT_EQ(fresh.farZ, 70.0f);
  EXPECT_EQ(fresh.fieldOfView, 45.0f);
}

TEST(ProjectionTest, ViewPyramidHoldsWhatTheCameraSees)
{
  CProjection p;
  SCameraPose camera;
  CViewPyramid pyramid(camera, p);
  EXPECT_TRUE(pyramid.ContainsPoint({0, 0, 30}));
  EXPECT_TRUE(pyramid.ContainsPoint({4, 3, 11}));
  EXPECT_FALSE(pyramid.ContainsPoint({0, 0, -30}));  // behind
  EXPECT_FALSE(pyramid.ContainsPoint({0, 0, 9}));    // before the near plane
  EXPECT_FALSE(pyramid.ContainsPoint({0, 0, 71}));   // beyond the far plane
  EXPECT_FALSE(pyramid.ContainsPoint({20, 0, 30}));  // right of it (half width at 30: 12.4)
  EXPECT_FALSE(pyramid.ContainsPoint({0, 12, 30}));  // above it (half height at 30: 9.3)
  // Turned half a turn and moved, it sees the other side.
  camera = {{5, 0, 0}, 180, 0};
  CViewPyramid turned(camera, p);
  EXPECT_TRUE(turned.ContainsPoint({5, 0, -30}));
  EXPECT_FALSE(turned.ContainsPoint({5, 0, 30}));
}

TEST(ProjectionTest, SegmentPlaneIntersect)
{
  const SPlane ground{0, 1, 0, 5};  // y = -5
  S3D hit;
  ASSERT_TRUE(SegmentPlaneIntersect(ground, {1, 0, 2}, {1, -10, 2}, hit));
  EXPECT_FLOAT_EQ(hit.y, -5.0f);
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {0, -4, 0}, hit));  // stops short
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {0, 10, 0}, hit));  // away from it
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {10, 0, 3}, hit));  // parallel
}

class ScenePickTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(model.Reset()); }

  fakes::CFakeOwner owner;
  CCassorModel model{owner};
};

TEST_F(ScenePickTest, ScreenRaysAndScreenPointsAgree)
{
  // The top-left pixel's ray runs through the near plane's corner.
  S3D nearPoint;
  S3D farPoint;
  ASSERT_TRUE(model.ScreenToRay(0, 0, nearPoint, farPoint));
  const CProjection& p = model.Settings().projection;
  EXPECT_NEAR(nearPoint.x, -p.nearHalfWidth, 1e-3f);
  EXPECT_NEAR(nearPoint.y, p.nearHalfHeight, 1e-3f);
  EXPECT_NEAR(nearPoint.z, 10.0f, 1e-3f);
  EXPECT_NEAR(farPoint.z, 70.0f, 1e-2f);
  EXPECT_FALSE(model.ScreenToRay(800, 10, nearPoint, farPoint));
  EXPECT_FALSE(model.ScreenToRay(10, 600, nearPoint, farPoint));
  EXPECT_FALSE(model.ScreenToRay(-1, 10, nearPoint, farPoint));

  // From several poses, a point on a pixel's ray maps back to that pixel (the top row
  // lies on the upper clip edge, which belongs to no pixel; the outer columns lie on the
  // side planes, where rounding decides).
  const SCameraPose poses[] = {{{0, 0, 0}, 0, 0}, {{3, -2, 7}, 40, 20}, {{-10, 5, 1}, 200, 330}};
  const int32_t pixels[][2] = {{1, 1}, {400, 300}, {798, 1}, {123, 456}, {650, 599}};
  for (const SCameraPose& pose : poses) {
    model.Settings().camera = pose;
    for (const auto& pixel : pixels) {
      ASSERT_TRUE(model.ScreenToRay(pixel[0], pixel[1], nearPoint, farPoint));
      const S3D middle{(nearPoint.x + farPoint.x) / 2, (nearPoint.y + farPoint.y) / 2, (nearPoint.z + farPoint.z) / 2};
      int32_t x = -1;
      int32_t y = -1;
      ASSERT_TRUE(model.WorldToScreen(middle, x, y)) << pose.yaw << " " << pixel[0] << "," << pixel[1];
      EXPECT_NEAR(x, pixel[0], 1) << pose.yaw;
      EXPECT_NEAR(y, pixel[1], 1) << pose.yaw;
    }
  }
}

TEST_F(ScenePickTest, WorldToScreenRefusesWhatLiesOutside)
{
  model.SetProjection(1, 800, 600, 100, 90);
  int32_t x = 0;
  int32_t y = 0;
  EXPECT_FALSE(model.WorldToScreen({0, 0, -20}, x, y));  // behind the camera
  EXPECT_FALSE(model.WorldToScreen({20, 0, 20}, x, y));  // on the right clip edge
  ASSERT_TRUE(model.WorldToScreen({19.95f, 0, 20}, x, y));
  EXPECT_EQ(x, 799);
  EXPECT_EQ(y, 300);
  EXPECT_FALSE(model.WorldToScreen({-20, 15, 20}, x, y));    // on the upper clip edge
  ASSERT_TRUE(model.WorldToScreen({-20, 14.9f, 20}, x, y));  // the left edge, just below the top
  EXPECT_EQ(x, 0);
  EXPECT_LE(y, 2);
}

TEST_F(ScenePickTest, PickPlaneFollowsTheRay)
{
  S3D hit;
  // The ground 5 below the camera: a pixel below the middle meets it, one above does not,
  // the middle row's ray runs parallel to it.
  ASSERT_TRUE(model.PickPlane(400, 500, {0, -5, 0}, {0, 1, 0}, hit));
  EXPECT_NEAR(hit.y, -5.0f, 1e-4f);
  EXPECT_NEAR(hit.x, 0.0f, 1e-4f);
  EXPECT_GT(hit.z, 10.0f);
  EXPECT_FALSE(model.PickPlane(400, 100, {0, -5, 0}, {0, 1, 0}, hit));
  EXPECT_FALSE(model.PickPlane(400, 300, {0, -5, 0}, {0, 1, 0}, hit));
  // A wall beyond the far plane is not met.
  EXPECT_FALSE(model.PickPlane(400, 300, {0, 0, 80}, {0, 0, 1}, hit));
  EXPECT_FALSE(model.PickPlane(900, 300, {0, 0, 30}, {0, 0, 1}, hit));
}

TEST_F(ScenePickTest, PickInstanceSurfaceAsksTheInstance)
{
  owner.instances->surfaceInstance = 3;
  model.Settings().camera = {{0, 20, 0}, 0, 315};  // looking 45° down
  S3D hit;
  ASSERT_TRUE(model.PickInstanceSurface(3, 400, 300, hit));
  EXPECT_NEAR(hit.x, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.z, 20.0f, 1e-3f);
  EXPECT_FALSE(model.PickInstanceSurface(4, 400, 300, hit));
  EXPECT_FALSE(model.PickInstanceSurface(3, 400, 600, hit));
}

TEST_F(ScenePickTest, PickEmitterHandleTakesShownPathsAtTheCurrentFrame)
{
  fakes::CFakeInstances& list = *owner.instances;
  list.effectInstance = 2;
  list.paths.time = 2.7f;
  // Object 0 would be hit but shows no path; in object 1 the last key is at another frame,
  // so key 1 is met first, by its x handle.
  list.paths.objects = {{false, {{2, {0, 0, 30}}}}, {true, {{2, {5, 5, 30}}, {2, {-0.75f, 0, 30}}, {3, {0, 0, 30}}}}};
  int32_t object = -1;
  int32_t key = -1;
  int32_t handle = -1;
  ASSERT_TRUE(model.PickEmitterHandle(2, 400, 300, object, key, handle));
  EXPECT_EQ(object, 1);
  EXPECT_EQ(key, 1);
  EXPECT_EQ(handle, 1);
  // Its y handle from a camera shifted below it.
  model.Settings().camera.position = {-0.75f, 0.75f, 0};
  ASSERT_TRUE(model.PickEmitterHandle(2, 400, 300, object, key, handle));
  EXPECT_EQ(handle, 2);
  model.Settings().camera.position = {0, 0, 0};
  EXPECT_FALSE(model.PickEmitterHandle(1, 400, 300, object, key, handle));
  EXPECT_FALSE(model.PickEmitterHandle(2, 10, 10, object, key, handle));
  EXPECT_FALSE(model.PickEmitterHandle(2, 400, 600, object, key, handle));
}

TEST_F(ScenePickTest, ResetRestoresViewAndLights)
{
  model.Settings().viewport = {1, 2, 3, 4};
  model.SetProjection(1, 2, 3, 4, 5);
  owner.lights->value = 9;
  ASSERT_TRUE(model.Reset());
  EXPECT_EQ(model.Settings().viewport, (std::array<int32_t, 4>{0, 0, 800, 600}));
  EXPECT_EQ(model.Settings().projection.width, 800);
  EXPECT_EQ(model.Settings().projection.fieldOfView, 45.0f);
  EXPECT_EQ(owner.lights->value, 1.0f);
  EXPECT_GE(owner.instances->clears, 1);
}

}  // namespace
}  // namespace engine3d::renderer
