#include <gtest/gtest.h>

#include <limits>

#include "engine3d/geometry/height_detection.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;

// A model of the given triangles, all in one mesh with the height mark (or not).
struct SModel {
  SMeshFaces mesh;
  SModelMeshes model;
  explicit SModel(const std::vector<std::array<S3D, 3>>& triangles, bool marked = true)
  {
    mesh.height = marked;
    for (const auto& t : triangles) {
      const uint32_t base = uint32_t(model.vertices.size());
      model.vertices.insert(model.vertices.end(), t.begin(), t.end());
      mesh.faces.push_back({base, base + 1, base + 2});
    }
    model.meshes.push_back(&mesh);
  }
};

// Two floors over [0, 4] x [0, 4]: y = 0 everywhere, and y = 1 over [0, 2] x [0, 4].
std::vector<std::array<S3D, 3>> TwoFloors()
{
  return {{S3D{0, 0, 0}, S3D{0, 0, 4}, S3D{4, 0, 0}},
          {S3D{4, 0, 0}, S3D{0, 0, 4}, S3D{4, 0, 4}},
          {S3D{0, 1, 0}, S3D{0, 1, 4}, S3D{2, 1, 0}},
          {S3D{2, 1, 0}, S3D{0, 1, 4}, S3D{2, 1, 4}}};
}

TEST(HeightDetection, HeightsOfOverlappingFloors)
{
  SModel model(TwoFloors());
  CHeightDetection grid;
  ASSERT_TRUE(grid.Create(&model.model));
  EXPECT_TRUE(grid.IsBuilt());
  const struct {
    float x, z;
    bool found;
    float y;
  } cases[] = {{1, 1, true, 1},
               {3, 1, true, 0},
               {2, 2, true, 1},
               {4, 1, false, 0},
               {1, 4, false, 0},
               {-0.01f, 1, false, 0},
               {std::numeric_limits<float>::quiet_NaN(), 1, false, 0},
               {1, std::numeric_limits<float>::infinity(), false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    float y = -9;
    EXPECT_EQ(grid.GetHeight(c.x, c.z, y), c.found);
    if (c.found) {
      EXPECT_FLOAT_EQ(y, c.y);
    }
  }
  S3D hit;
  ASSERT_TRUE(grid.CheckSegment({1, 5, 1}, {1, -5, 1}, math3d::SMatrix(), hit));  // depth = z: both at z 1
  EXPECT_FLOAT_EQ(hit.x, 1.0f);
  // Looking down from above: the depth grows downwards, the upper floor is nearer.
  math3d::SMatrix down;
  down.m[1][2] = -1;
  down.m[2][2] = 0;
  ASSERT_TRUE(grid.CheckSegment({1, 5, 1}, {1, -5, 1}, down, hit));
  EXPECT_FLOAT_EQ(hit.y, 1.0f);
  ASSERT_TRUE(grid.CheckSegment({3, 5, 1}, {3.001f, -5, 1.002f}, down, hit));
  EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

TEST(HeightDetection, TrianglesStayInTheCellsOfTheirOwnExtent)
{
  // A small triangle beside a large one that sets the extent: no margin around it.
  SModel model(
      {{S3D{0, 0, 0}, S3D{0, 0, 128}, S3D{128, 0, 0}}, {S3D{64, 0, 64}, S3D{64, 0, 64.5f}, S3D{64.5f, 0, 64}}});
  CHeightDetection grid;
  ASSERT_TRUE(grid.Create(&model.model));
  const CTriangleGrid& g = grid.Grid();
  const auto holds = [&](int cx, int cz) {
    const int cell = CTriangleGrid::Index(cx, cz);
    for (const uint32_t* it = g.CellBegin(cell); it != g.CellEnd(cell); ++it)
      if (*it == 1) return true;
    return false;
  };
  EXPECT_TRUE(holds(64, 64));
  EXPECT_FALSE(holds(63, 64));
  EXPECT_FALSE(holds(65, 64));
  EXPECT_FALSE(holds(64, 63));
}

TEST(HeightDetection, BuildFailuresAndEmptyGrids)
{
  CHeightDetection grid;
  EXPECT_FALSE(grid.Create(nullptr));
  // Only downward triangles: an empty grid that finds nothing.
  SModel down({{S3D{0, 0, 0}, S3D{4, 0, 0}, S3D{0, 0, 4}}});
  ASSERT_TRUE(grid.Create(&down.model));
  EXPECT_EQ(grid.TriangleCount(), 0u);
  float y;
  EXPECT_FALSE(grid.GetHeight(1, 1, y));
  S3D hit;
  EXPECT_FALSE(grid.CheckSegment({1, 1, 1}, {1, -1, 1}, math3d::SMatrix(), hit));
  // Meshes without the mark are left out.
  SModel unmarked(TwoFloors(), false);
  ASSERT_TRUE(grid.Create(&unmarked.model));
  EXPECT_EQ(grid.TriangleCount(), 0u);
  // A corner past the vertices, or a null mesh, fails the build and leaves it empty.
  SModel broken(TwoFloors());
  broken.mesh.faces.push_back({0, 1, 12});
  EXPECT_FALSE(grid.Create(&broken.model));
  EXPECT_FALSE(grid.IsBuilt());
  SModel nulled(TwoFloors());
  nulled.model.meshes.push_back(nullptr);
  EXPECT_FALSE(grid.Create(&nulled.model));
  // Triangles covering the whole grid many times over pass the cap on cell entries.
  std::vector<std::array<S3D, 3>> huge(600, {S3D{0, 0, 0}, S3D{0, 0, 10}, S3D{10, 0, 0}});
  SModel big(huge);
  EXPECT_FALSE(grid.Create(&big.model));
  EXPECT_FALSE(grid.GetHeight(1, 1, y));
}

}  // namespace
