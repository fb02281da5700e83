#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/renderer/cassor_model.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using math3d::S3D;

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
  const geometry::CProjection& p = model.Settings().projection;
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
  const geometry::CCamera poses[] = {{{0, 0, 0}, 0, 0}, {{3, -2, 7}, 40, 20}, {{-10, 5, 1}, 200, 330}};
  const int32_t pixels[][2] = {{1, 1}, {400, 300}, {798, 1}, {123, 456}, {650, 599}};
  for (const geometry::CCamera& pose : poses) {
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
