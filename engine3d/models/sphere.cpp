/*
 * Encloses a list of spheres in one sphere and generates a unit sphere mesh as vertex bytes and
 * triangle indices. The vertices run from the top pole through the inner rings to the bottom pole,
 * and the index builder computes its numbers from that order, so both need the same arguments and
 * must change together. With 16 rings and 16 segments they give 226 vertices and 448 triangles.
 */
#include "engine3d/models/sphere.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine3d/models/vertex_writer.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::models {

CSphereVolume CSphereVolumeList::GetEnclosingSphere() const
{
  if (m_volumes.empty()) return {};
  math3d::S3D lo{m_volumes[0].x, m_volumes[0].y, m_volumes[0].z}, hi = lo;
  for (const auto& v : m_volumes) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  // The box covers the centres only; the radii enter in the loop below. Centres at x 0 and 10 with
  // radii 1 and 3 give centre 5 and radius max(5 + 1, 5 + 3) = 8.
  CSphereVolume out{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f, 0};
  const math3d::S3D centre{out.x, out.y, out.z};
  for (const auto& v : m_volumes)
    out.radius = std::max(out.radius, math3d::Distance(centre, {v.x, v.y, v.z}) + v.radius);
  return out;
}

std::vector<uint8_t> BuildSphereVertices(int rings, int segments)
{
  const int count = (rings - 2) * segments + 2;
  std::vector<uint8_t> bytes(size_t(count) * model_vertex::kSize, 0);
  int next = 0;
  const auto put = [&](const math3d::S3D& position, const math3d::S3D& normal) {
    uint8_t* at = bytes.data() + size_t(next++) * model_vertex::kSize;
    const float p[3] = {position.x, position.y, position.z}, n[3] = {normal.x, normal.y, normal.z};
    std::memcpy(at + model_vertex::kPosition, p, 12);
    std::memcpy(at + model_vertex::kNormal, n, 12);
  };
  put({0, 1, 0}, {0, 1, 0});
  for (int i = 1; i <= rings - 2; ++i) {
    // The poles count as rings, so 16 rings make 15 steps of 12 degrees.
    const float a = float(i) / float(rings - 1) * 3.1415927f;
    const float y = std::cos(a);
    // The radius of the horizontal circle at height y on the unit sphere.
    const float d = std::sqrt(1.0f - y * y);
    for (int j = 0; j < segments; ++j) {
      const float b = float(j) * 360.0f / float(segments) * math3d::kDegreesToRadians;
      const math3d::S3D p{std::sin(b) * d, y, std::cos(b) * d};
      math3d::S3D n;
      p.Normalize(n);
      put(p, n);
    }
  }
  put({0, -1, 0}, {0, -1, 0});
  return bytes;
}

std::vector<uint16_t> BuildSphereIndices(int rings, int segments)
{
  const int s = segments;
  const int vertices = (rings - 2) * s + 2;
  std::vector<uint16_t> out;
  out.reserve(size_t((rings - 2) * s * 6));
  const auto tri = [&](int a, int b, int c) { out.insert(out.end(), {uint16_t(a), uint16_t(b), uint16_t(c)}); };
  // The modulo closes the ring: with 16 segments the last triangle is (0, 16, 1).
  for (int j = 0; j < s; ++j) tri(0, j + 1, (j + 1) % s + 1);
  for (int i = 0; i <= rings - 4; ++i)
    for (int j = 0; j < s; ++j) {
      // Here a lies on the upper ring, b starts the ring below and k is the next segment. For s =
      // 16, i = 0, j = 15 the triangles are (16, 32, 17) and (16, 17, 1).
      const int a = i * s + j + 1, b = s + i * s + 1, k = (j + 1) % s;
      tri(a, b + j, b + k);
      tri(a, b + k, i * s + k + 1);
    }
  // The last ring starts at vertices - s - 1, which is 209 of 226, and the bottom pole is 225.
  for (int j = 0; j < s; ++j) tri(vertices - s - 1 + (j + 1) % s, vertices - s - 1 + j, vertices - 1);
  return out;
}

}  // namespace engine3d::models
