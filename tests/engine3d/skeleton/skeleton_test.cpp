// The skeleton: its build from the render model, poses and bone matrices, and the bone
// physics (gravity with damping, the chain solver, angle limits, neighbouring shapes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine3d/skeleton/skeleton.h"
#include "tests/engine3d/skeleton/skeleton_fixture.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using engine3d::models::CSQT;
using engine3d::skeleton::CBone;
using engine3d::skeleton::CSkeleton;
using math3d::S3D;
using namespace skeleton_test;

// Builds the rotation as a quaternion from axis and angle, which needs half the angle: 90 degrees
// about Y gives (0, 0.7071, 0, 0.7071). The axis must have length 1, as it is not normalised here.
CSQT Pose(S3D t, float degrees = 0, S3D axis = {0, 1, 0})
{
  const float h = 0.5f * degrees * math3d::kDegreesToRadians;
  CSQT p;
  p.translation = t;
  p.rotation = {axis.x * std::sin(h), axis.y * std::sin(h), axis.z * std::sin(h), std::cos(h)};
  return p;
}

// A tolerance of 0 demands equal values; the tests use it where a call must not have moved
// anything.
void ExpectNear(const S3D& got, const S3D& want, float tolerance, const char* what)
{
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST(Skeleton, BuildsTheModelsBonesWithDefaultPhysics)
{
  // Parents are given as bone ids, and bone i has id 10 + i. The build turns them into indices:
  // 10, 11 and 10 become 0, 1 and 0, and the root's 0xFFFFFFFF becomes -1.
  RenderModel model(BonedPol({0xFFFFFFFFu, 10, 11, 10}));
  ASSERT_TRUE(model.ok);
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.Create(model.get(), nullptr));
  ASSERT_EQ(skeleton.GetBoneCount(), 4);
  EXPECT_EQ(skeleton.GetPath(), "data\\model\\model.bone");
  EXPECT_FALSE(skeleton.HasPhysics());
  EXPECT_FALSE(skeleton.IsPoseSet());
  std::vector<int> parents;
  for (const CBone& b : skeleton.Bones().Bones()) {
    parents.push_back(b.parent);
    EXPECT_FALSE(b.physics);
    EXPECT_EQ(b.minAngle.x, -180.0f);
    EXPECT_EQ(b.maxAngle.z, 180.0f);
    EXPECT_EQ(b.damping, 0.5f);
    EXPECT_EQ(b.mass, 1.0f);
    EXPECT_EQ(b.collisionFactor, 0.2f);
    EXPECT_EQ(b.local.rotation.w, 1.0f);
  }
  EXPECT_EQ(parents, (std::vector<int>{-1, 0, 1, 0}));
  EXPECT_FALSE(skeleton.Create(nullptr, nullptr));
  // A model without bones is no failure, unlike a null model. Creating again on the same skeleton
  // also replaces the four bones it had.
  RenderModel boneless(BonedPol({}));
  ASSERT_TRUE(skeleton.Create(boneless.get(), nullptr));
  EXPECT_EQ(skeleton.GetBoneCount(), 0);
}

TEST(Skeleton, InvalidOrCyclicParentsFailTheBuild)
{
  // In order: an index past the end, a negative index other than -1, a bone that is its own
  // parent, two bones that are each other's parent, and a valid root beside the cycle 1, 2, 3. The
  // last needs a check of every bone, since finding a root is not enough.
  const std::vector<std::vector<int32_t>> refused = {{-1, 2}, {-1, -2}, {0}, {1, 0}, {-1, 2, 3, 1}};
  for (const auto& parents : refused) {
    CSkeleton skeleton;
    EXPECT_FALSE(skeleton.CreateBones(parents)) << parents.size();
    EXPECT_EQ(skeleton.GetBoneCount(), 0);
  }
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.CreateBones({2, 2, -1, 0}));  // parents after their children
  const auto& order = skeleton.Bones().GetAncestorOrder();
  ASSERT_EQ(order.size(), 4u);
  // Several orders are valid here, such as 2, 0, 1, 3 and 2, 1, 0, 3, so the rule is tested and
  // not one fixed list: nothing placed later may be an ancestor of an earlier bone. The walk up
  // ends at -1 because cyclic parents were refused.
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j)
      for (int a = skeleton.Bones()[size_t(order[i])].parent; a >= 0; a = skeleton.Bones()[size_t(a)].parent)
        EXPECT_NE(a, order[j]) << "an ancestor placed after its descendant";
}

TEST(Skeleton, BoneMatricesComposeEachBoneWithItsParents)
{
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.CreateBones({-1, 0, 1}));
  // A pose must have one entry for each bone. One entry for three bones is refused and leaves the
  // skeleton without a pose.
  EXPECT_FALSE(skeleton.SetPose({Pose({1, 0, 0})}));
  EXPECT_FALSE(skeleton.IsPoseSet());
  const std::vector<CSQT> pose = {Pose({1, 0, 0}, 90), Pose({0, 0, 1}), Pose({0, 2, 0}, 30, {0, 0, 1})};
  ASSERT_TRUE(skeleton.SetPose(pose));
  EXPECT_TRUE(skeleton.IsPoseSet());
  std::vector<math3d::SMatrix> m;
  skeleton.GetBoneMatrices(m);
  ASSERT_EQ(m.size(), 3u);
  // The root turns 90 degrees about Y: the child's (0, 0, 1) goes to (1, 0, 0).
  ExpectNear({m[1].m[3][0], m[1].m[3][1], m[1].m[3][2]}, {2, 0, 0}, 1e-6f, "child");
  ExpectNear(skeleton.GetBonePosition(1), {2, 0, 0}, 1e-6f, "child position");
  ExpectNear(skeleton.GetBonePosition(7), {0, 0, 0}, 0, "out of range");
  // Every matrix equals the product of the local matrices, the bone's first.
  math3d::SMatrix expected;
  pose[2].ToMatrix(expected);
  for (int k : {1, 0}) {
    math3d::SMatrix local;
    pose[size_t(k)].ToMatrix(local);
    // Vectors are rows here, with the translation in the matrix's last row, so the parent's matrix
    // multiplies from the right. The result is written over the first operand, which the
    // multiplication must allow.
    math3d::MatrixMultiply(expected, expected, local);
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m[2].m[r][c], expected.m[r][c], 1e-6) << r << "," << c;
  // Index 3 is one past the last bone and gives a real part with w = 1, as for no rotation.
  EXPECT_EQ(skeleton.Bones().GetDualQuaternion(3).m_real.w, 1.0f);
}

// A hanging chain: a fixed root, then `n` physics bones one unit apart along X.
CSkeleton Chain(int n, std::vector<CSQT>& pose)
{
  // The first physics bone sits on the root and each later one a unit further, so three of them
  // start at x = 0, 1 and 2. The pose is handed back because Update needs it again every frame.
  std::vector<int32_t> parents = {-1};
  pose = {Pose({0, 0, 0})};
  for (int i = 0; i < n; ++i) {
    parents.push_back(i);
    pose.push_back(Pose({i == 0 ? 0.0f : 1.0f, 0, 0}));
  }
  CSkeleton skeleton;
  EXPECT_TRUE(skeleton.CreateBones(parents));
  for (int i = 1; i <= n; ++i) skeleton.Bones()[size_t(i)].physics = true;
  // The physics flags were set directly on the bones, so the skeleton's own flag has to be
  // refreshed before the physics can count on it.
  skeleton.UpdatePhysicsFlag();
  skeleton.SetPose(pose);  // the first pose gives the previous positions
  return skeleton;
}

TEST(Skeleton, APhysicsChainSettlesHangingUnderGravity)
{
  std::vector<CSQT> pose;
  CSkeleton skeleton = Chain(3, pose);
  ASSERT_TRUE(skeleton.HasPhysics());
  ExpectNear(skeleton.GetBonePosition(3), {2, 0, 0}, 1e-6f, "start");
  skeleton.MoveBone(0, {0, -1, 0});  // no physics on the root
  skeleton.MoveBone(4, {0, -1, 0});  // no such bone
  skeleton.MoveBone(-1, {0, -1, 0});
  ExpectNear(skeleton.GetBonePosition(3), {2, 0, 0}, 0, "nothing moved");
  // 600 steps of 1/30 are 20 seconds, time for the damped swing to die down.
  for (int frame = 0; frame < 600; ++frame) skeleton.Update(1.0f / 30.0f, pose);
  ExpectNear(skeleton.GetBonePosition(1), {0, 0, 0}, 1e-5f, "the first physics bone has no physics parent");
  ExpectNear(skeleton.GetBonePosition(2), {0, -1, 0}, 0.02f, "middle");
  // The tolerance is twice that of the middle bone, since the end inherits the middle's error and
  // adds its own.
  ExpectNear(skeleton.GetBonePosition(3), {0, -2, 0}, 0.04f, "end");
  // A bone swinging through the lowest point would pass the position checks too; the small speed
  // shows that it has come to rest.
  const S3D v = skeleton.Bones()[3].velocity;
  EXPECT_LT(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 0.05f);
}

TEST(Skeleton, MassZeroStaysAndZeroLimitsPinTheRotation)
{
  std::vector<CSQT> pose;
  CSkeleton weightless = Chain(3, pose);
  for (int i = 1; i <= 3; ++i) weightless.Bones()[size_t(i)].mass = 0.0f;
  for (int frame = 0; frame < 60; ++frame) weightless.Update(1.0f / 30.0f, pose);
  ExpectNear(weightless.GetBonePosition(3), {2, 0, 0}, 1e-5f, "mass 0");
  EXPECT_EQ(weightless.Bones()[3].acceleration.y, 0.0f);

  CSkeleton pinned = Chain(3, pose);
  // Equal limits of 0 leave no rotation but the identity, where the default range is -180 to 180
  // degrees.
  pinned.Bones()[1].minAngle = pinned.Bones()[1].maxAngle = {0, 0, 0};
  for (int frame = 0; frame < 120; ++frame) pinned.Update(1.0f / 30.0f, pose);
  const auto& q = pinned.Bones()[1].local.rotation;
  // A quaternion and its negative are the same rotation, so w may be 1 or -1.
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
  ExpectNear(pinned.GetBonePosition(2), {1, 0, 0}, 1e-5f, "held by the pinned bone");
  EXPECT_LT(pinned.GetBonePosition(3).y, -0.5f);  // the bone below the pinned one still swings
}

// The centre is relative to the bone. Kind 0 makes a shape that collides; the disabled case passes
// 1.
engine3d::geometry::CBoneCollisionShape Sphere(int bone, S3D centre, float radius, int kind = 0)
{
  engine3d::geometry::CBoneCollisionShape s;
  s.shape.type = kind;
  s.shape.p1 = centre;
  s.shape.radius = radius;
  s.bone = bone;
  return s;
}

TEST(Skeleton, OnlyNeighbouringEnabledShapesCollide)
{
  // A physics root with three children: a and c at the origin, b five units away.
  struct Case {
    const char* what;
    std::vector<engine3d::geometry::CBoneCollisionShape> shapes;
    std::vector<bool> collided;  // bones 1, 2, 3
  };
  // Neighbours are shapes next to each other in the list, whatever bones they belong to. The first
  // case also shows that the last shape is not paired with the first. In the touching case the
  // radii 1 + 4 equal the distance 5, which counts as a hit. A shape with bone -1 still hits its
  // neighbour but has no bone to mark.
  const std::vector<Case> cases = {
      {"a, b, c: a and c overlap but are no neighbours",
       {Sphere(1, {}, 1), Sphere(2, {}, 1), Sphere(3, {}, 1)},
       {false, false, false}},
      {"a, c", {Sphere(1, {}, 1), Sphere(3, {}, 1)}, {true, false, true}},
      {"b, c, a", {Sphere(2, {}, 1), Sphere(3, {}, 1), Sphere(1, {}, 1)}, {true, false, true}},
      {"a, disabled c", {Sphere(1, {}, 1), Sphere(3, {}, 1, 1)}, {false, false, false}},
      {"touching exactly", {Sphere(1, {}, 1), Sphere(2, {}, 4)}, {true, true, false}},
      {"a, no bone", {Sphere(1, {}, 1), Sphere(-1, {}, 1)}, {true, false, false}},
  };
  for (const Case& c : cases) {
    CSkeleton skeleton;
    ASSERT_TRUE(skeleton.CreateBones({-1, 0, 0, 0}));
    // Physics on the root is enough for the skeleton to have physics; the children are marked as
    // collided without having it themselves.
    skeleton.Bones()[0].physics = true;
    skeleton.UpdatePhysicsFlag();
    const std::vector<CSQT> pose = {Pose({}), Pose({}), Pose({5, 0, 0}), Pose({})};
    for (const auto& s : c.shapes) skeleton.Shapes().Add(s);
    skeleton.Update(1.0f / 30.0f, pose);
    for (int b = 1; b <= 3; ++b)
      EXPECT_EQ(skeleton.Bones()[size_t(b)].collided, c.collided[size_t(b - 1)]) << c.what << " bone " << b;
  }
}

TEST(Skeleton, AHitPushesTheFirstShapesBoneAndSlowsIt)
{
  std::vector<CSQT> pose;
  CSkeleton skeleton = Chain(2, pose);  // root, p1 at the origin, p2 at (1, 0, 0)
  skeleton.Bones()[2].mass = 0.0f;      // only the push moves it
  skeleton.Shapes().Add(Sphere(2, {}, 0.5f));
  // The centres are 0.5 apart and the radii add up to 1, so the overlap is 0.5. The order matters:
  // the shape added first belongs to the bone that gives way, and the root stays where it is.
  skeleton.Shapes().Add(Sphere(0, {1, 0.5f, 0}, 0.5f));
  skeleton.Update(1.0f / 30.0f, pose);
  // Pushed 0.5 down towards (1, -0.5, 0), the arm of length 1 turns to point there.
  ExpectNear(skeleton.GetBonePosition(2), {0.894427f, -0.447214f, 0}, 1e-4f, "pushed");
  EXPECT_TRUE(skeleton.Bones()[2].collided);
  EXPECT_TRUE(skeleton.Bones()[0].collided);
  // The velocity of the move, kept at the collision factor.
  EXPECT_NEAR(skeleton.Bones()[2].velocity.y, -0.447214f * 30.0f * 0.2f, 1e-3f);
}

TEST(Skeleton, ShapeListsReadAscendingWithEachEntryOnceWhateverTheirLength)
{
  tw::BoneFile file;
  file.bones.resize(2);
  tw::BoneFileShape shape;
  // The values run from 200000 down to 0, so 200001 different ones remain of 400000 entries.
  // Inserting such a list one by one into a sorted vector would take quadratic time.
  for (int32_t k = 400000; k > 0; --k) shape.list.push_back(k / 2);  // descending, every entry twice
  file.shapes = {shape, {0, {}, {}, 1.0f, 1, {3, 1, 3, -7}}};
  CSkeleton skeleton;
  ASSERT_TRUE(skeleton.CreateBones({-1, 0}));
  ASSERT_TRUE(skeleton.ReadBoneFileBytes(tw::WriteBoneFile(file)));
  ASSERT_EQ(skeleton.Shapes().shapes.size(), 2u);
  const auto& longList = skeleton.Shapes().shapes[0].indices;
  ASSERT_EQ(longList.size(), 200001u);
  EXPECT_TRUE(std::is_sorted(longList.begin(), longList.end()));
  EXPECT_EQ(longList.front(), 0);
  EXPECT_EQ(longList.back(), 200000);
  // Negative entries are kept and sorted like the others; just the second 3 is dropped.
  EXPECT_EQ(skeleton.Shapes().shapes[1].indices, (std::vector<int>{-7, 1, 3}));
}

}  // namespace
