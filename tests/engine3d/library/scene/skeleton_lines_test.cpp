// Debug drawings of a model instance's skeleton and collision shapes.
#include "engine3d/library/skeleton_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine3d/geometry/matrix_functions.h"

namespace {

using engine3d::geometry::CInstance;
using engine3d::geometry::CLine;
using engine3d::geometry::SModelMeshes;
using math3d::S3D;

struct Release {
  void operator()(CInstance* i) const { i->Release(); }
};
using InstancePtr = std::unique_ptr<CInstance, Release>;

InstancePtr NewInstance() { return InstancePtr(new CInstance(nullptr, nullptr)); }

// A model of bones placed at the given points, each a child of the given parent.
void GiveBones(CInstance& model, const std::vector<std::pair<S3D, int>>& bones)
{
  auto meshes = std::make_shared<SModelMeshes>();
  for (const auto& [at, parent] : bones) {
    meshes->bones.push_back({});
    meshes->bones.back().parent = parent;
    model.boneMatrices.push_back(engine3d::geometry::MakeTranslateMatrix(at.x, at.y, at.z));
  }
  model.model = meshes;
}

bool Near(const S3D& a, const S3D& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-5f; }

TEST(SkeletonLines, OneBoneDrawsTwelveLinesAroundATenthLongBone)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  GiveBones(*model, {{{1, 2, 3}, -1}});
  lines->AddDebugLine({}, 0, {}, 0);
  ASSERT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, -1, -1));
  ASSERT_EQ(lines->debugLines.size(), 12u);
  // P-A .. P-D start at the bone's point, T-A .. T-D at its tip 0.1 along X.
  const S3D p{1, 2, 3}, tip{1.1f, 2, 3};
  for (size_t i = 4; i < 8; ++i) EXPECT_TRUE(Near({lines->debugLines[i].start.x, lines->debugLines[i].start.y, lines->debugLines[i].start.z}, p));
  for (size_t i = 8; i < 12; ++i) EXPECT_TRUE(Near({lines->debugLines[i].start.x, lines->debugLines[i].start.y, lines->debugLines[i].start.z}, tip));
  // A = M + Y * 0.01 with M a quarter of the way to the tip.
  EXPECT_TRUE(Near({lines->debugLines[0].start.x, lines->debugLines[0].start.y, lines->debugLines[0].start.z},
                   {1.025f, 2.01f, 3}));
  for (const CLine& line : lines->debugLines) {
    EXPECT_EQ(line.start.color, engine3d::library::kBoneColour);
    EXPECT_EQ(line.end.color, engine3d::library::kBoneColour);
  }
}

TEST(SkeletonLines, ChildSetsTheLengthAndMarkedBonesTheirColours)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  // Bone 0 has two children: the last one (bone 2, 3 away) sets its length.
  GiveBones(*model, {{{0, 0, 0}, -1}, {{0, 1, 0}, 0}, {{3, 0, 0}, 0}});
  ASSERT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, 1, 2));
  ASSERT_EQ(lines->debugLines.size(), 36u);
  EXPECT_TRUE(Near({lines->debugLines[8].start.x, lines->debugLines[8].start.y, lines->debugLines[8].start.z}, {3, 0, 0}));
  EXPECT_EQ(lines->debugLines[0].start.color, engine3d::library::kBoneColour);
  EXPECT_EQ(lines->debugLines[12].start.color, engine3d::library::kBoneColourA);
  EXPECT_EQ(lines->debugLines[24].end.color, engine3d::library::kBoneColourB);
}

TEST(SkeletonLines, WithoutGeometryNothingIsDrawnOrCleared)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  lines->AddDebugLine({}, 0, {1, 1, 1}, 0);
  EXPECT_FALSE(engine3d::library::DrawSkeletonLines(*lines, *model, 0, 0));
  EXPECT_EQ(lines->debugLines.size(), 1u);
  // A model without bones clears and draws nothing.
  model->model = std::make_shared<SModelMeshes>();
  EXPECT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, 0, 0));
  EXPECT_TRUE(lines->debugLines.empty());
}

TEST(SkeletonLines, CollisionShapesOnExistingBonesOnly)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  lines->AddDebugLine({}, 0, {1, 1, 1}, 0);
  // No geometry: the lines are cleared, nothing drawn.
  EXPECT_TRUE(engine3d::library::DrawCollisionShapeLines(*lines, *model, -1, -1));
  EXPECT_TRUE(lines->debugLines.empty());

  GiveBones(*model, {{{0, 0, 0}, -1}});
  auto meshes = std::make_shared<SModelMeshes>(*model->model);
  engine3d::geometry::CBoneCollisionShape sphere;
  sphere.bone = 0;
  sphere.shape.radius = 1.0f;
  meshes->collisionShapes.Add(sphere);
  sphere.bone = 5;  // no such bone
  meshes->collisionShapes.Add(sphere);
  model->model = meshes;
  EXPECT_TRUE(engine3d::library::DrawCollisionShapeLines(*lines, *model, 0, -1));
  ASSERT_EQ(lines->debugLines.size(), 60u);
  EXPECT_EQ(lines->debugLines[0].start.color, 0x0040ffffu);
}

}  // namespace
