// Point lists into the program's float arrays.
#include "engine3d/library/scene_arrays.h"

#include <gtest/gtest.h>

#include <cstring>

#include "testsupport/fakes/fake_script_views.h"

namespace {

using testsupport::fakes::FakeArray;

float FloatAt(FakeArray& a, int i) { return *a.GetFloatAddress(i); }

TEST(SceneArrays, PointsGoIntoThreeArraysAndAnEmptyListFreesThem)
{
  FakeArray x(15), y(15), z(15);
  // Each point is split over the arrays by component: x gets 1 and 4, y gets 2 and 5, z gets 3 and
  // 6.
  ASSERT_TRUE(engine3d::library::CopyPointsToArrays({{1, 2, 3}, {4, 5, 6}}, &x, &y, &z));
  ASSERT_EQ(x.GetNumof(), 2);
  EXPECT_FLOAT_EQ(FloatAt(x, 1), 4.0f);
  EXPECT_FLOAT_EQ(FloatAt(y, 0), 2.0f);
  EXPECT_FLOAT_EQ(FloatAt(z, 1), 6.0f);

  ASSERT_TRUE(engine3d::library::CopyPointsToArrays({}, &x, &y, &z));
  EXPECT_EQ(x.GetNumof(), 0);
  // One free in total, so filling the array earlier did not count as one.
  EXPECT_EQ(z.frees, 1);
}

TEST(SceneArrays, AnArrayThatCannotBeSizedOrMissingFails)
{
  FakeArray x(15), y(15), z(15);
  // Only the middle array refuses its size; one failure is enough to fail the whole copy.
  y.failAlloc = true;
  EXPECT_FALSE(engine3d::library::CopyPointsToArrays({{1, 2, 3}}, &x, &y, &z));
  EXPECT_FALSE(engine3d::library::CopyPointsToArrays({{1, 2, 3}}, &x, nullptr, &z));
}

}  // namespace
