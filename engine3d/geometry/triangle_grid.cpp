/*
 * Sorts triangles into cells by their X-Z extent, so that a query for a point, rectangle or
 * segment looks at a few cells instead of the whole set. Build must run first: it fixes the extent
 * against which cell positions are measured, then Fill packs the cell lists into one offset table
 * and one item array. The point and rectangle queries refuse an empty grid, and SegmentCells
 * relies on that through CellsOf. The free functions below are the exact tests for the triangles a
 * cell yields.
 */
#include "engine3d/geometry/triangle_grid.h"
#include "engine3d/geometry/vector_ops.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine3d/geometry/model_meshes.h"

namespace engine3d::geometry {

using math3d::S3D;

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// A clamped cell coordinate of a triangle's own extent: always within 0..count-1.
int ClampedCell(float position, int count)
{
  if (!(position > 0.0f)) return 0;  // also a position that is not a number
  // A corner on the upper edge of the extent gives position 128 and belongs to the last cell, 127.
  // Testing before the cast also keeps infinity away from int().
  if (position >= float(count - 1)) return count - 1;
  return int(position);
}

// Whether the X-Z segment p -> p + d crosses the side q -> q + e; parallel counts.
bool Crosses(float px, float pz, float dx, float dz, float qx, float qz, float ex, float ez)
{
  const float den = dx * ez - dz * ex;
  if (den == 0.0f) return true;
  // Solves p + t * d = q + u * e with 2D cross products. For p (0, 0), d (2, 0), q (1, -1), e (0,
  // 2), den is 4 and both t and u are 0.5, so they cross.
  const float t = ((qx - px) * ez - (qz - pz) * ex) / den;
  const float u = ((qx - px) * dz - (qz - pz) * dx) / den;
  return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

}  // namespace

void CTriangleGrid::Clear()
{
  m_cellStart.clear();
  m_items.clear();
  m_ownStart.clear();
  m_own.clear();
  minX = maxX = minZ = maxZ = 0.0f;
}

float CTriangleGrid::Position(float v, float lo, float hi, int count)
{
  if (std::isnan(v)) return v;
  const float extent = hi - lo;
  // Dividing by a zero extent is avoided here: the one coordinate maps to 0 and others to an
  // infinity, which the range tests of the callers reject.
  if (extent == 0.0f) {
    if (v == lo) return 0.0f;
    return v < lo ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  // With lo -10, hi 54 and 128 cells, v = 6 gives 16 * 128 / 64 = 32.
  return (v - lo) * float(count) / extent;
}

int CTriangleGrid::CellOf(float x, float z) const
{
  if (Empty()) return -1;
  const float fx = ColumnOf(x), fz = RowOf(z);
  // The negated comparisons also reject NaN. int() truncates toward zero, so a position such as
  // -0.5 lands in cell 0.
  if (!(fx > -1.0f && fx < float(kColumns)) || !(fz > -1.0f && fz < float(kRows))) return -1;
  return Index(int(fx), int(fz));
}

bool CTriangleGrid::CellsOf(float x0, float x1, float z0, float z1, SCellRect& rect) const
{
  if (Empty()) return false;
  const float f[4] = {ColumnOf(x0), ColumnOf(x1), RowOf(z0), RowOf(z1)};
  // NaN has to go first: it would pass the comparisons below as false and reach int(), where the
  // result is undefined.
  for (float v : f)
    if (std::isnan(v)) return false;
  if (f[0] >= float(kColumns) || f[1] <= -1.0f || f[2] >= float(kRows) || f[3] <= -1.0f) return false;
  rect.x0 = f[0] < 0.0f ? 0 : int(f[0]);
  rect.x1 = f[1] >= float(kColumns) ? kColumns - 1 : (f[1] < 0.0f ? 0 : int(f[1]));
  rect.z0 = f[2] < 0.0f ? 0 : int(f[2]);
  rect.z1 = f[3] >= float(kRows) ? kRows - 1 : (f[3] < 0.0f ? 0 : int(f[3]));
  // Bounds passed in the wrong order and falling in different cells end here as false.
  return rect.x0 <= rect.x1 && rect.z0 <= rect.z1;
}

bool CTriangleGrid::Build(const S3D* corners, size_t count, int margin)
{
  Clear();
  // No triangles is a success that leaves the grid empty; too many is a failure.
  if (count == 0 || count > kMaxGridTriangles) return count == 0;
  float x0 = kFloatMax, x1 = -kFloatMax, z0 = kFloatMax, z1 = -kFloatMax;
  for (size_t i = 0; i < count * 3; ++i) {
    // The running value stands first in std::min and std::max, so a NaN coordinate loses the
    // comparison and does not spoil the extent.
    x0 = std::min(x0, corners[i].x);
    x1 = std::max(x1, corners[i].x);
    z0 = std::min(z0, corners[i].z);
    z1 = std::max(z1, corners[i].z);
  }
  minX = x0, maxX = x1, minZ = z0, maxZ = z1;

  std::vector<SCellRect> own(count), rects(count);
  uint64_t ownEntries = 0, entries = 0;
  // Must agree with the loops in Fill, which skip an inverted rectangle. The sum needs 64 bits:
  // 2^20 triangles over all 2^14 cells would be 2^34 entries.
  const auto area = [](const SCellRect& r) {
    return r.x1 < r.x0 || r.z1 < r.z0 ? uint64_t{0} : uint64_t(r.x1 - r.x0 + 1) * uint64_t(r.z1 - r.z0 + 1);
  };
  for (size_t i = 0; i < count; ++i) {
    const S3D* p = corners + i * 3;
    SCellRect& r = own[i];
    r.x0 = ClampedCell(ColumnOf(std::min({p[0].x, p[1].x, p[2].x})), kColumns);
    r.x1 = ClampedCell(ColumnOf(std::max({p[0].x, p[1].x, p[2].x})), kColumns);
    r.z0 = ClampedCell(RowOf(std::min({p[0].z, p[1].z, p[2].z})), kRows);
    r.z1 = ClampedCell(RowOf(std::max({p[0].z, p[1].z, p[2].z})), kRows);
    // With a margin of 2, own columns 0..1 become 0..3, cut off at the grid's edge.
    rects[i] = {std::max(0, r.x0 - margin), std::min(kColumns - 1, r.x1 + margin), std::max(0, r.z0 - margin),
                std::min(kRows - 1, r.z1 + margin)};
    ownEntries += area(r);
    entries += area(rects[i]);
  }
  // Checked before Fill sizes the item arrays. With a margin of 0 or more the own rectangles are
  // never larger, so this one test bounds both lists.
  if (entries > kMaxGridCellEntries) {
    Clear();
    return false;
  }
  Fill(rects, entries, m_cellStart, m_items);
  if (margin == 0) {
    m_ownStart = m_cellStart;
    m_own = m_items;
  } else {
    Fill(own, ownEntries, m_ownStart, m_own);
  }
  return true;
}

void CTriangleGrid::Fill(const std::vector<SCellRect>& rects, uint64_t entries, std::vector<uint32_t>& start,
                         std::vector<uint32_t>& items)
{
  // Counts go one slot late, so that the running sum turns slot c into the start of cell c and
  // slot c + 1 into its end. Triangle 0 in cells 0 and 1 and triangle 1 in cell 1 give starts 0,
  // 1, 3 and items 0, 0, 1.
  start.assign(size_t(kColumns) * kRows + 1, 0);
  for (const SCellRect& r : rects)
    for (int cz = r.z0; cz <= r.z1; ++cz)
      for (int cx = r.x0; cx <= r.x1; ++cx) ++start[size_t(Index(cx, cz)) + 1];
  for (size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
  items.resize(size_t(entries));
  // A write cursor for each cell, copied so that start keeps its offsets. Taking triangles in
  // index order is what makes each cell's list ascending.
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (size_t i = 0; i < rects.size(); ++i) {
    const SCellRect& r = rects[i];
    for (int cz = r.z0; cz <= r.z1; ++cz)
      for (int cx = r.x0; cx <= r.x1; ++cx) items[fill[size_t(Index(cx, cz))]++] = uint32_t(i);
  }
}

bool CTriangleGrid::SegmentCells(const S3D& a, const S3D& b, std::vector<int>& cells) const
{
  cells.clear();
  SCellRect r;
  if (!CellsOf(std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.z, b.z), std::max(a.z, b.z), r)) return false;
  const float w = (maxX - minX) / float(kColumns), h = (maxZ - minZ) / float(kRows);
  const float dx = b.x - a.x, dz = b.z - a.z;
  // A short segment inside one cell crosses none of its sides; the cells of its ends are
  // searched all the same.
  const int cellA = CellOf(a.x, a.z), cellB = CellOf(b.x, b.z);
  for (int cz = r.z0; cz <= r.z1; ++cz)
    for (int cx = r.x0; cx <= r.x1; ++cx) {
      const int cell = Index(cx, cz);
      const float sx0 = minX + float(cx) * w, sx1 = sx0 + w;
      const float sz0 = minZ + float(cz) * h, sz1 = sz0 + h;
      if (cell == cellA || cell == cellB || Crosses(a.x, a.z, dx, dz, sx0, sz0, w, 0) ||
          Crosses(a.x, a.z, dx, dz, sx1, sz0, 0, h) || Crosses(a.x, a.z, dx, dz, sx1, sz1, -w, 0) ||
          Crosses(a.x, a.z, dx, dz, sx0, sz1, 0, -h))
        cells.push_back(cell);
    }
  return true;
}

bool InsideXZ(const S3D* p, float x, float z)
{
  // The sign test accepts interior points only for corners wound so that the normal points up, the
  // same winding UpwardPlane demands.
  const S3D* edges[3][2] = {{&p[2], &p[0]}, {&p[0], &p[1]}, {&p[1], &p[2]}};
  for (const auto& edge : edges) {
    const S3D& A = *edge[0];
    const S3D& B = *edge[1];
    if ((z - B.z) * (B.x - A.x) - (x - B.x) * (B.z - A.z) > 0.0f) return false;
  }
  return true;
}

bool UpwardPlane(const S3D* p, STrianglePlane& plane)
{
  S3D n = Cross(Sub(p[1], p[0]), Sub(p[2], p[1]));
  const float length = std::sqrt(Dot(n, n));
  if (length != 0.0f) n = {n.x / length, n.y / length, n.z / length};
  // Rejects walls, downward faces and NaN, and also triangles without area, whose normal stayed
  // zero above.
  if (!(n.y > 0.0f)) return false;
  plane = {n.x, n.y, n.z, -(n.x * p[0].x + n.y * p[0].y + n.z * p[0].z)};
  return true;
}

bool SegmentHitsTriangle(const S3D* p, const STrianglePlane& plane, const S3D& a, const S3D& b, S3D& hit)
{
  const S3D n{plane.a, plane.b, plane.c};
  const S3D ab = Sub(b, a);
  const float den = Dot(n, ab);
  if (den == 0.0f) return false;
  // For the plane y = 2 (d = -2) and a segment from y = 5 to y = 1, den is -4 and t is (2 - 5) /
  // -4 = 0.75, which is the point at y = 2.
  const float t = (-plane.d - Dot(n, a)) / den;
  if (!(t >= 0.0f && t <= 1.0f)) return false;
  const S3D point{a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
  // The point is inside when the three triangles it forms with the sides all face along n; a zero
  // area, a point on a side, counts.
  for (int i = 0; i < 3; ++i)
    if (!(Dot(Cross(Sub(p[i], point), Sub(p[(i + 1) % 3], point)), n) >= 0.0f)) return false;
  hit = point;
  return true;
}

float DepthUnder(const S3D& p, const math3d::SMatrix& m)
{
  const float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
  const float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
  return w == 0.0f || w == 1.0f ? z : z / w;
}

}  // namespace engine3d::geometry
