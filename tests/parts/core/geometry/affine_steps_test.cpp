// A step pushed in affine form gives the bits of the full 4 x 4 products: over scales,
// turns about each axis, flips, origins and moves, including signed zeros, tiny angles,
// overflowing products and values that are not finite, on parents with plain, turned,
// flipped and broken matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "parts/core/geometry/affine_steps.h"
#include "parts/core/geometry/draw_state.h"

namespace affine_steps_test {
namespace {

using namespace parts::core;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool SameBits(const math3d::SMatrix& a, const math3d::SMatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

std::string Describe(const STransformStep& s)
{
  char text[256];
  std::snprintf(text, sizeof text, "flip %g,%g origin %g,%g at %g,%g scale %g,%g turns %g,%g,%g", s.flipX, s.flipY,
                s.originX, s.originY, s.x, s.y, s.magnificationX, s.magnificationY, s.rotationX, s.rotationY,
                s.rotationZ);
  return text;
}

// Parents whose matrices hold what a step's product meets: zeros of both signs, turns in
// depth, a mirror, huge entries and an infinity.
std::vector<STransformStack> Parents()
{
  std::vector<STransformStack> parents;
  parents.emplace_back(1280, 720);  // identity
  STransformStack keyed(1280, 720);
  keyed.PushTransform(320.1f, -40.5f, 1.3f, 0.75f, 0.0f, 0.0f, 33.7f, 0, 0, false, false);
  keyed.PushTranslate(0.0f, 12.0f);
  parents.push_back(keyed);
  STransformStack deep(1280, 720);
  deep.PushTransform(-7.1f, 3.0f, 2.0f, 0.9f, 47.3f, -20.2f, 15.1f, 3, 1, true, false);
  deep.PushTransform(5.3f, -2.2f, 1.1f, 1.7f, -12.7f, 31.9f, 0.0f, 0, 0, false, false);
  parents.push_back(deep);
  STransformStack mirrored(1280, 720);
  mirrored.PushTransform(0.0f, 0.0f, 1.0f, -0.0f, 0.0f, 0.0f, 0.0f, 0, 0, true, true);
  parents.push_back(mirrored);
  STransformStack huge(1280, 720);
  huge.PushTransform(0.0f, 0.0f, 3e37f, 1e-38f, 0.0f, 0.0f, 90.0f, 0, 0, false, false);
  parents.push_back(huge);
  STransformStack broken(1280, 720);
  broken.PushTransform(1.0f, 1.0f, kInf, 1.0f, 0.0f, 0.0f, 0.0f, 0, 0, false, false);
  parents.push_back(broken);
  return parents;
}

TEST(AffineSteps, PushedStepsMatchTheFullProductsBitForBit)
{
  const float scales[] = {1.0f, -0.0f, 0.0f, 0.7f, -1e-30f, 3e38f, kInf, kNaN};
  const float turns[] = {0.0f, -0.0f, 1e-45f, 33.3f, -90.0f, 179.9f, 1e30f, kNaN};
  const float moves[] = {0.0f, -0.0f, 12.3f, 1e38f};
  const float origins[] = {0.0f, -4.0f};
  const std::vector<STransformStack> parents = Parents();
  int affine = 0, full = 0;
  for (const STransformStack& parent : parents) {
    for (size_t n = 0; n < 8 * 8 * 8 * 8 * 4; ++n) {
      // Every scale and turn in each place, with the moves, flips and origins mixed in.
      STransformStep step;
      step.magnificationX = scales[n % 8];
      step.magnificationY = scales[(n / 8 + n / 512) % 8];
      step.rotationX = turns[(n / 8) % 8];
      step.rotationY = turns[(n / 64) % 8];
      step.rotationZ = turns[(n / 512) % 8];
      step.x = moves[(n / 4096) % 4];
      step.y = moves[(n + n / 64) % 4];
      step.flipX = (n / 3) % 2 ? -1.0f : 1.0f;
      step.flipY = (n / 5) % 2 ? -1.0f : 1.0f;
      step.originX = origins[(n / 7) % 2];
      step.originY = origins[(n / 11) % 2];
      STransformStack want(parent), got(parent);
      want.AssignPushed(parent, step);
      got.AssignPushedAffine(parent, step);
      ASSERT_TRUE(SameBits(got.GetComposed(), want.GetComposed())) << Describe(step);
      ASSERT_EQ(got.GetSteps().size(), want.GetSteps().size());
      ASSERT_EQ(got.GetHorizontalParity(), want.GetHorizontalParity());
      ASSERT_EQ(got.GetVerticalParity(), want.GetVerticalParity());
      math3d::SMatrix out;
      (MultiplyTurnedStep(out, parent.GetProjection(), step, parent.GetComposed()) ? affine : full)++;
    }
  }
  // Both ways were taken: finite steps in affine form, the others in full.
  EXPECT_GT(affine, 10000);
  EXPECT_GT(full, 10000);
}

// The draw state pushed in affine form is the state InheritAndApply makes, and keeps its
// transform while nothing it came from changed.
TEST(AffineSteps, DrawStatesMatchInheritAndApply)
{
  SDrawState parent(1280, 720);
  SPartValues key;
  key.x = 100.0f, key.y = 50.0f, key.rotationZ = 12.0f;
  parent.ApplyPart(key);
  SDrawState got(1280, 720), want(1280, 720);
  SPartValues v;
  v.x = 10.0f, v.y = -0.0f, v.magnificationX = 0.5f, v.rotationX = 40.0f, v.rotationZ = -75.0f;
  v.originX = 4, v.originY = 4, v.horizontalFlip = true, v.alpha = 128;
  for (int round = 0; round < 3; ++round) {
    got.InheritAndApplyAffine(parent, v);
    want.InheritAndApply(parent, v);
    EXPECT_TRUE(SameBits(got.GetTransform().GetComposed(), want.GetTransform().GetComposed())) << round;
    EXPECT_EQ(got.GetTransform().GetHorizontalParity(), want.GetTransform().GetHorizontalParity());
    EXPECT_EQ(got.GetAlpha(), want.GetAlpha());
    EXPECT_EQ(got.GetMulColor()[1], want.GetMulColor()[1]);
    const uint64_t serial = got.GetTransform().GetSerial();
    v.alpha = 64;  // not the transform: kept
    got.InheritAndApplyAffine(parent, v);
    EXPECT_EQ(got.GetTransform().GetSerial(), serial) << round;
    v.rotationY = 10.0f * float(round + 1);
    parent.MakeTransformUnique().PushTranslate(1.0f, 2.0f);
  }
}

}  // namespace
}  // namespace affine_steps_test
