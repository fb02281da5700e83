/*
 * Turns the upward triangles of a model's marked meshes into parallel arrays of corners and
 * planes, then sorts their indices into grid cells. Create must succeed before the queries have
 * ground to find. Both queries take candidates from the grid and run the exact triangle test on
 * those alone.
 */
#include "engine3d/geometry/height_detection.h"

#include <algorithm>

namespace engine3d::geometry {

using math3d::S3D;

void CHeightDetection::Clear()
{
  m_built = false;
  m_corners.clear();
  m_planes.clear();
  m_grid.Clear();
}

bool CHeightDetection::Create(const SModelMeshes* model)
{
  Clear();
  if (!model) return false;
  // This pass also rejects null entries, unmarked ones included, so the second pass can
  // dereference freely. The count is an upper bound, since triangles that do not face up are
  // dropped later.
  size_t faces = 0;
  for (const SMeshFaces* mesh : model->meshes) {
    if (!mesh) return false;
    if (mesh->height) faces += mesh->faces.size();
  }
  if (faces > kMaxGridTriangles) return false;
  m_corners.reserve(faces * 3);
  m_planes.reserve(faces);
  for (const SMeshFaces* mesh : model->meshes) {
    if (!mesh->height) continue;
    for (const auto& face : mesh->faces) {
      S3D p[3];
      for (int c = 0; c < 3; ++c) {
        if (face[size_t(c)] >= model->vertices.size()) {
          Clear();
          return false;
        }
        p[c] = model->vertices[face[size_t(c)]];
      }
      STrianglePlane plane;
      if (!UpwardPlane(p, plane)) continue;
      // Corners and planes grow together: triangle 2 owns corners 6 to 8 and plane 2.
      m_corners.insert(m_corners.end(), p, p + 3);
      m_planes.push_back(plane);
    }
  }
  if (!m_grid.Build(m_corners.data(), m_planes.size(), 0)) {
    Clear();
    return false;
  }
  m_built = true;
  return true;
}

bool CHeightDetection::GetHeight(float x, float z, float& y) const
{
  const int cell = m_grid.CellOf(x, z);
  if (cell < 0) return false;
  bool found = false;
  float best = 0.0f;
  for (const uint32_t* it = m_grid.CellBegin(cell); it != m_grid.CellEnd(cell); ++it) {
    if (!InsideXZ(&m_corners[size_t(*it) * 3], x, z)) continue;
    const STrianglePlane& pl = m_planes[*it];
    // Solves a*x + b*y + c*z + d = 0 for y: with a = c = 0, b = 1, d = -2 the height is 2. A
    // vertical triangle would have b = 0.
    const float h = (-pl.a * x - pl.c * z - pl.d) / pl.b;
    // Testing found first lets ground below zero count: -3 replaces the initial 0, then -1
    // replaces -3.
    if (!found || h > best) best = h;
    found = true;
  }
  if (found) y = best;
  return found;
}

bool CHeightDetection::CheckSegment(const S3D& a, const S3D& b, const math3d::SMatrix& m, S3D& hit) const
{
  std::vector<int> cells;
  if (!m_grid.SegmentCells(a, b, cells)) return false;
  std::vector<uint32_t> collected;
  for (int cell : cells) collected.insert(collected.end(), m_grid.CellBegin(cell), m_grid.CellEnd(cell));
  // A triangle spanning several cells is collected several times. unique drops only adjacent
  // repeats, so the sort comes first: 7, 3, 7 becomes 3, 7.
  std::sort(collected.begin(), collected.end());
  collected.erase(std::unique(collected.begin(), collected.end()), collected.end());
  bool found = false;
  float nearest = 0.0f;
  for (uint32_t index : collected) {
    S3D point;
    if (!SegmentHitsTriangle(&m_corners[size_t(index) * 3], m_planes[index], a, b, point)) continue;
    const float depth = DepthUnder(point, m);
    // On equal depth the lower triangle index stays.
    if (found && !(depth < nearest)) continue;
    found = true;
    nearest = depth;
    hit = point;
  }
  return found;
}

}  // namespace engine3d::geometry
