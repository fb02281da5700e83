// A stack's steps as they are made, pushed on a parent and padded, across the depths kept
// inside the stack and the depths that go to the heap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "parts/core/geometry/transform_stack.h"

using namespace parts::core;

namespace {

bool SameBits(const STransformStep& a, const STransformStep& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

STransformStep StepAt(int i)
{
  const float f = static_cast<float>(i);
  return STransformStack::MakeStep(10.0f * f, -3.0f * f, 1.0f + f / 8.0f, 0.5f, 0.0f, 0.0f, 7.0f * f, i % 3, 0,
                                   i % 2 == 1, false);
}

void ExpectSameStacks(const STransformStack& got, const STransformStack& want, const char* what)
{
  ASSERT_EQ(got.GetSteps().size(), want.GetSteps().size()) << what;
  for (size_t i = 0; i < want.GetSteps().size(); ++i)
    EXPECT_TRUE(SameBits(got.GetSteps()[i], want.GetSteps()[i])) << what << " step " << i;
  EXPECT_EQ(std::memcmp(got.GetComposed().m, want.GetComposed().m, sizeof want.GetComposed().m), 0) << what;
  EXPECT_EQ(got.GetHorizontalParity(), want.GetHorizontalParity()) << what;
}

// The step a part pushes: flips become signs, the origin is negated, and an origin left at
// 0 stays +0 in both places while a set one negates both (0 becoming -0).
TEST(TransformSteps, MakeStepSignsAndOrigin)
{
  struct Case {
    int32_t originX, originY;
    bool flipX, flipY;
    float wantOriginX, wantOriginY, wantFlipX, wantFlipY;
  };
  const Case cases[] = {
      {0, 0, false, false, 0.0f, 0.0f, 1.0f, 1.0f},
      {3, 0, true, false, -3.0f, -0.0f, -1.0f, 1.0f},
      {0, -5, false, true, -0.0f, 5.0f, 1.0f, -1.0f},
      {7, 2, true, true, -7.0f, -2.0f, -1.0f, -1.0f},
  };
  for (const Case& c : cases) {
    const STransformStep s =
        STransformStack::MakeStep(1.5f, -2.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, c.originX, c.originY, c.flipX, c.flipY);
    STransformStep want;
    want.flipX = c.wantFlipX;
    want.flipY = c.wantFlipY;
    want.originX = c.wantOriginX;
    want.originY = c.wantOriginY;
    want.x = 1.5f;
    want.y = -2.5f;
    want.magnificationX = 2.0f;
    want.magnificationY = 3.0f;
    want.rotationX = 4.0f;
    want.rotationY = 5.0f;
    want.rotationZ = 6.0f;
    EXPECT_TRUE(SameBits(s, want)) << c.originX << "," << c.originY;
    EXPECT_EQ(std::signbit(s.originX), std::signbit(c.wantOriginX)) << c.originX << "," << c.originY;
    EXPECT_EQ(std::signbit(s.originY), std::signbit(c.wantOriginY)) << c.originX << "," << c.originY;
  }
}

// Pushing on a parent of any depth gives what copying the parent and pushing gives, also
// into a stack that held more or fewer steps before, and into the parent itself.
TEST(TransformSteps, AssignPushedAtEveryDepth)
{
  STransformStack reused(1280, 720);
  for (int depth = 0; depth <= 6; ++depth) {
    STransformStack parent(1280, 720);
    for (int i = 0; i < depth; ++i) parent.AssignPushed(parent, StepAt(i));
    const STransformStep step = StepAt(depth + 1);

    STransformStack want(parent);
    want.AssignPushed(want, step);
    EXPECT_EQ(want.GetSteps().size(), static_cast<size_t>(depth + 1));
    for (int i = 0; i < depth; ++i) EXPECT_TRUE(SameBits(want.GetSteps()[i], StepAt(i))) << depth;

    STransformStack fresh(1280, 720);
    fresh.AssignPushed(parent, step);
    ExpectSameStacks(fresh, want, "fresh");

    STransformStack deeper(1280, 720);
    for (int i = 0; i < 7; ++i) deeper.PushTranslate(1.0f, 2.0f);
    deeper.AssignPushed(parent, step);
    ExpectSameStacks(deeper, want, "deeper before");

    reused.AssignPushed(parent, step);  // one stack through every depth
    ExpectSameStacks(reused, want, "reused");

    STransformStack copy(fresh);
    ExpectSameStacks(copy, want, "copy");
  }
}

// A stack padded to a deeper one's length gets neutral steps in front of its own.
TEST(TransformSteps, InheritPadsWithNeutralSteps)
{
  for (int depth = 1; depth <= 6; ++depth) {
    STransformStack other(1280, 720);
    for (int i = 0; i < depth; ++i) other.PushTransform(5.0f + i, 6.0f, 2.0f, 2.0f, 0.0f, 0.0f, 30.0f, 1, 1, true, false);
    STransformStack own(1280, 720);
    STransformParts positionOnly;
    positionOnly.origin = positionOnly.rotation = positionOnly.magnification = false;
    positionOnly.horizontalFlip = positionOnly.verticalFlip = false;
    own.InheritComponents(&other, positionOnly);
    ASSERT_EQ(own.GetSteps().size(), static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) {
      STransformStep want;
      want.x = 5.0f + i;
      want.y = 6.0f;
      EXPECT_TRUE(SameBits(own.GetSteps()[i], want)) << depth << " step " << i;
    }
  }
}

}  // namespace
