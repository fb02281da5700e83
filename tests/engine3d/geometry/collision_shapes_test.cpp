/*
 * Tests hits between shapes carried by bones, removal from a shape list, and the closest points of
 * two segments. Shapes made by one helper are paired in CheckHit, which places them by the list of
 * bone transforms and returns the push for the shape it is called on. The segment routine is
 * checked twice: against dense sampling of random segments, and against cases small enough to work
 * by hand. Capsule contact is tried just at and just beyond the sum of the radii.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine3d/geometry/collision_shapes.h"
#include "engine3d/geometry/vector_ops.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;

// Leaves the shape's type at its default, which CheckHit treats as a sphere; the capsule test
// changes it afterwards.
CBoneCollisionShape Sphere(S3D centre, float radius, int bone = 0)
{
  CBoneCollisionShape s;
  s.shape.p1 = centre;
  s.shape.radius = radius;
  s.bone = bone;
  return s;
}

TEST(CollisionShapes, SpheresOnOneBonePushApart)
{
  const std::vector<math3d::CDualQuaternion> bones(1);
  S3D push;
  // The radii add up to 1.2 and the centres are 1 apart, so the first sphere is pushed 0.2 along
  // +X, away from the second. At 1.3 apart, below, they no longer meet.
  ASSERT_TRUE(Sphere({1, 0, 0}, 0.6f).CheckHit(Sphere({0, 0, 0}, 0.6f), bones, push));
  EXPECT_NEAR(push.x, 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(push.y, 0.0f);
  EXPECT_FLOAT_EQ(push.z, 0.0f);
  EXPECT_FALSE(Sphere({1.3f, 0, 0}, 0.6f).CheckHit(Sphere({0, 0, 0}, 0.6f), bones, push));
  // Bones move the centres: the second sphere's bone carries it 1.0 up.
  std::vector<math3d::CDualQuaternion> moved(2);
  // The dual part is half the translation times the rotation, so with no rotation 0.5 in Y moves a
  // point by 1.
  moved[1].m_dual = {0, 0.5f, 0, 0};  // translation (0, 1, 0)
  // Both centres are the same in bone space; only the second bone separates them, by 1, which is
  // more than 0.4 + 0.4.
  EXPECT_FALSE(Sphere({0, 0, 0}, 0.4f, 0).CheckHit(Sphere({0, 0, 0}, 0.4f, 1), moved, push));
  ASSERT_TRUE(Sphere({0, 0, 0}, 0.6f, 0).CheckHit(Sphere({0, 0, 0}, 0.6f, 1), moved, push));
  // The overlap is 1.2 - 1 = 0.2, and the sign is negative because the second sphere now lies
  // above the first.
  EXPECT_NEAR(push.y, -0.2f, 1e-6f);
  // A bone index outside the list is the identity.
  ASSERT_TRUE(Sphere({0, 0, 0}, 0.6f, 7).CheckHit(Sphere({0, 1, 0}, 0.6f, -1), moved, push));
}

// Two shapes at the same centre would surely hit as spheres, so the false comes from the type
// alone, on whichever side the capsule stands.
TEST(CollisionShapes, CapsulesNeverHitInThePhysicsTest)
{
  CBoneCollisionShape capsule = Sphere({0, 0, 0}, 1.0f);
  capsule.shape.type = CCollisionShape::kCapsule;
  S3D push;
  EXPECT_FALSE(capsule.CheckHit(Sphere({0, 0, 0}, 1.0f), {}, push));
  EXPECT_FALSE(Sphere({0, 0, 0}, 1.0f).CheckHit(capsule, {}, push));
}

TEST(CollisionShapes, ListRemoveChecksItsIndex)
{
  CBoneCollisionShapeList list;
  list.Add(Sphere({1, 0, 0}, 1));
  list.Add(Sphere({2, 0, 0}, 1));
  list.Add(Sphere({3, 0, 0}, 1));
  // One past the end and a negative index are both refused and leave the list as it was.
  EXPECT_FALSE(list.Remove(3));
  EXPECT_FALSE(list.Remove(-1));
  EXPECT_EQ(list.shapes.size(), 3u);
  EXPECT_TRUE(list.Remove(1));
  ASSERT_EQ(list.shapes.size(), 2u);
  EXPECT_FLOAT_EQ(list.shapes[1].shape.p1.x, 3.0f);
  // A fresh shape belongs to no bone, and -1 behaves as the identity in CheckHit.
  EXPECT_EQ(CBoneCollisionShape().bone, -1);
}

// The closest squared distance of two segments by sampling both densely, then refining.
float SampledDistance(const S3D& p1, const S3D& q1, const S3D& p2, const S3D& q2)
{
  const auto at = [](const S3D& p, const S3D& q, float t) {
    return S3D{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
  };
  // Both ends are included, which gives 401 points on each segment. Apart from rounding, a sampled
  // minimum cannot fall below the true one.
  constexpr int kSteps = 400;
  float best = 1e30f;
  for (int i = 0; i <= kSteps; ++i)
    for (int j = 0; j <= kSteps; ++j)
      best = std::min(best, SquaredDistance(at(p1, q1, float(i) / kSteps), at(p2, q2, float(j) / kSteps)));
  return best;
}

TEST(ClosestPointsOfSegments, MatchesBruteForceSampling)
{
  std::mt19937 random(3);
  std::uniform_real_distribution<float> coordinate(-2, 2);
  const auto point = [&] { return S3D{coordinate(random), coordinate(random), coordinate(random)}; };
  for (int i = 0; i < 60; ++i) {
    SCOPED_TRACE(i);
    S3D p1 = point(), q1 = point(), p2 = point(), q2 = point();
    if (i % 10 == 0) q1 = p1;  // a point against a segment
    if (i % 10 == 1) q2 = {p2.x + (q1.x - p1.x), p2.y + (q1.y - p1.y), p2.z + (q1.z - p1.z)};  // parallel
    const SClosestPoints c = ClosestPointsOfSegments(p1, q1, p2, q2);
    const float sampled = SampledDistance(p1, q1, p2, q2);
    // Sampling gives an upper bound, so the exact answer may exceed it by rounding only.
    EXPECT_LE(c.squaredDistance, sampled + 1e-5f);
    // Coordinates within -2..2 limit a segment to about 6.93, a sampling step to 0.0173. The
    // nearest samples are at most half a step from each closest point, so the distances differ by
    // no more than 0.0173.
    EXPECT_NEAR(std::sqrt(c.squaredDistance), std::sqrt(sampled), 0.02f);
    EXPECT_NEAR(c.squaredDistance, SquaredDistance(c.c1, c.c2), 1e-5f);
    EXPECT_GE(c.s, 0.0f);
    EXPECT_LE(c.s, 1.0f);
    EXPECT_GE(c.t, 0.0f);
    EXPECT_LE(c.t, 1.0f);
  }
}

TEST(ClosestPointsOfSegments, EdgeCases)
{
  // Parallel: s = 0, t from the projection of p1; below 0 it clamps and s follows.
  SClosestPoints c = ClosestPointsOfSegments({0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 1, 0});
  // The projection of p1 gives t = (0 - 1) / 2 = -0.5, clamped to 0; s is then found again from p2
  // as 1 / 2.
  EXPECT_FLOAT_EQ(c.s, 0.5f);
  EXPECT_FLOAT_EQ(c.t, 0.0f);
  EXPECT_FLOAT_EQ(c.squaredDistance, 1.0f);
  c = ClosestPointsOfSegments({2, 0, 0}, {4, 0, 0}, {0, 1, 0}, {3, 1, 0});
  // Here t = 2 / 3 is already in range, so s keeps its starting 0.
  EXPECT_FLOAT_EQ(c.s, 0.0f);
  EXPECT_NEAR(c.t, 2.0f / 3.0f, 1e-6f);
  EXPECT_FLOAT_EQ(c.squaredDistance, 1.0f);
  // A degenerate first segment: the nearest point of the second, clamped to its ends.
  c = ClosestPointsOfSegments({5, 1, 0}, {5, 1, 0}, {0, 0, 0}, {2, 0, 0});
  // The projection gives 5 / 2, clamped to 1; from (2, 0) to (5, 1) is 9 + 1 = 10 squared.
  EXPECT_FLOAT_EQ(c.t, 1.0f);
  EXPECT_FLOAT_EQ(c.squaredDistance, 10.0f);
  // Both shorter than epsilon: the two first points.
  c = ClosestPointsOfSegments({0, 0, 0}, {1e-4f, 0, 0}, {0, 3, 0}, {0, 3, 1e-4f});
  EXPECT_FLOAT_EQ(c.squaredDistance, 9.0f);
  // Crossing: touching capsules.
  EXPECT_TRUE(CapsulesTouch({{0, 0, -1}, {0, 0, 1}, 0.25f}, {{-1, 0.5f, 0}, {1, 0.5f, 0}, 0.25f}));
  // The line before has the segments 0.5 apart, exactly the sum of the radii, and that still
  // counts as touching; 0.51 does not.
  EXPECT_FALSE(CapsulesTouch({{0, 0, -1}, {0, 0, 1}, 0.25f}, {{-1, 0.51f, 0}, {1, 0.51f, 0}, 0.25f}));
}

}  // namespace
