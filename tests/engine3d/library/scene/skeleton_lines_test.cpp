// The debug drawing of a model instance's bones.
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

// A model of bones placed at the given points, each a child of the given parent; the
// parents' list.
std::vector<int32_t> GiveBones(CInstance& model, const std::vector<std::pair<S3D, int>>& bones)
{
  auto meshes = std::make_shared<SModelMeshes>();
  std::vector<int32_t> parents;
  for (const auto& [at, parent] : bones) {
    meshes->bones.push_back({});
    parents.push_back(parent);
    model.boneMatrices.push_back(engine3d::geometry::MakeTranslateMatrix(at.x, at.y, at.z));
  }
  model.model = meshes;
  return parents;
}

bool Near(const S3D& a, const S3D& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) < 1e-5f; }

TEST(SkeletonLines, OneBoneDrawsTwelveLinesAroundATenthLongBone)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  const std::vector<int32_t> parents = GiveBones(*model, {{{1, 2, 3}, -1}});
  lines->AddDebugLine({}, 0, {}, 0);
  ASSERT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, parents, -1, -1));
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
  // A parent number that names no bone makes a root.
  const std::vector<int32_t> parents = GiveBones(*model, {{{0, 0, 0}, 7}, {{0, 1, 0}, 0}, {{3, 0, 0}, 0}});
  ASSERT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, parents, 1, 2));
  ASSERT_EQ(lines->debugLines.size(), 36u);
  EXPECT_TRUE(Near({lines->debugLines[8].start.x, lines->debugLines[8].start.y, lines->debugLines[8].start.z}, {3, 0, 0}));
  EXPECT_EQ(lines->debugLines[0].start.color, engine3d::library::kBoneColour);
  EXPECT_EQ(lines->debugLines[12].start.color, engine3d::library::kBoneColourA);
  EXPECT_EQ(lines->debugLines[24].end.color, engine3d::library::kBoneColourB);
}

TEST(SkeletonLines, NoBonesClearsTheLines)
{
  InstancePtr lines = NewInstance();
  InstancePtr model = NewInstance();
  lines->AddDebugLine({}, 0, {1, 1, 1}, 0);
  EXPECT_TRUE(engine3d::library::DrawSkeletonLines(*lines, *model, {}, 0, 0));
  EXPECT_TRUE(lines->debugLines.empty());
}

}  // namespace
