// The 16 x 16 sphere mesh and the enclosing sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine3d/models/sphere.h"
#include "engine3d/models/vertex_writer.h"

namespace {

using namespace engine3d::models;
namespace mv = model_vertex;

// Reads the generated vertex bytes back as floats and compares chosen vertices and index triples
// with values worked out by hand, then feeds spheres to a CSphereVolumeList and checks the sphere
// around them. A float sits at vertex * kSize + offset, and memcpy reads it without relying on the
// alignment of the byte vector.
float Float(const std::vector<uint8_t>& bytes, size_t vertex, size_t offset)
{
  float f;
  std::memcpy(&f, bytes.data() + vertex * mv::kSize + offset, 4);
  return f;
}

TEST(Sphere, MeshOfSixteenRingsAndSegments)
{
  const auto vertices = BuildSphereVertices();
  const auto indices = BuildSphereIndices();
  // Two poles and 14 rings of 16 vertices make 226.
  ASSERT_EQ(vertices.size(), 226u * mv::kSize);
  // Two caps of 16 triangles and 13 bands of 32 make 448 triangles, or 1344 indices.
  ASSERT_EQ(indices.size(), 1344u);
  EXPECT_EQ(indices.size() / 3, 448u);
  // The poles first and last.
  EXPECT_EQ(Float(vertices, 0, mv::kPosition + 4), 1.0f);
  EXPECT_EQ(Float(vertices, 225, mv::kPosition + 4), -1.0f);
  EXPECT_EQ(Float(vertices, 225, mv::kNormal + 4), -1.0f);
  // Ring 8, segment 4: b = 90 degrees.
  const size_t v = 1 + 7 * 16 + 4;
  const float y = std::cos(8.0f / 15.0f * 3.1415927f), d = std::sqrt(1 - y * y);
  EXPECT_NEAR(Float(vertices, v, mv::kPosition), d, 1e-6);
  EXPECT_FLOAT_EQ(Float(vertices, v, mv::kPosition + 4), y);
  EXPECT_NEAR(Float(vertices, v, mv::kPosition + 8), 0.0f, 1e-6);
  EXPECT_NEAR(Float(vertices, v, mv::kNormal), d, 1e-6);
  // Everything but position and normal is zero.
  for (size_t i = 0; i < 226; ++i)
    for (size_t b = mv::kTangent; b < mv::kSize; ++b) ASSERT_EQ(vertices[i * mv::kSize + b], 0) << i;
  // Top cap, the first band and the bottom cap.
  EXPECT_EQ((std::vector<uint16_t>(indices.begin(), indices.begin() + 6)), (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
  // The sixteenth cap triangle starts at 15 * 3 and wraps from the last ring vertex back to the
  // first.
  EXPECT_EQ((std::vector<uint16_t>(indices.begin() + 45, indices.begin() + 48)), (std::vector<uint16_t>{0, 16, 1}));
  EXPECT_EQ((std::vector<uint16_t>(indices.begin() + 48, indices.begin() + 54)),
            (std::vector<uint16_t>{1, 17, 18, 1, 18, 2}));
  EXPECT_EQ((std::vector<uint16_t>(indices.end() - 3, indices.end())), (std::vector<uint16_t>{209, 224, 225}));
  for (uint16_t i : indices) EXPECT_LT(i, 226);
}

TEST(Sphere, EnclosingSphere)
{
  CSphereVolumeList list;
  CSphereVolume e = list.GetEnclosingSphere();
  EXPECT_EQ(e.radius, 0.0f);
  EXPECT_EQ(e.x, 0.0f);
  list.Add({1, 2, 3, 4});
  e = list.GetEnclosingSphere();
  EXPECT_EQ(e.x, 1.0f);
  EXPECT_EQ(e.z, 3.0f);
  EXPECT_EQ(e.radius, 4.0f);
  list.Clear();
  list.Add({0, 0, 0, 1});
  list.Add({4, 0, 0, 1});
  e = list.GetEnclosingSphere();
  // Along x the two spheres reach from -1 to 5, which gives centre 2 and radius 3.
  EXPECT_EQ(e.x, 2.0f);
  EXPECT_EQ(e.y, 0.0f);
  EXPECT_EQ(e.radius, 3.0f);
}

}  // namespace
