#pragma once
// The 128 x 128 grid over the X-Z extent of a set of triangles that the detection map and
// the height grid share: the cell formula, the cell lists and the triangle tests both use.
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

struct STrianglePlane {
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;  // (a, b, c) the unit normal
};

// A rectangle of cells, inclusive.
struct SCellRect {
  int x0 = 0, x1 = -1, z0 = 0, z1 = -1;
};

class CTriangleGrid {
public:
  static constexpr int kColumns = 128;
  static constexpr int kRows = 128;

  // Empties the cells and zeroes the extent.
  void Clear();
  bool Empty() const { return m_cellStart.empty(); }
  // Sets the extent and registers triangle i (of `count`, corners corners[3i..3i+2]) in the
  // cells of its X-Z extent, widened by `margin` cells on each side within the grid. False,
  // leaving the grid empty, when the entries would pass the cap.
  bool Build(const math3d::S3D* corners, size_t count, int margin);

  // The cell position of x (fractional; NaN when x is not a number); a zero extent is one
  // column that holds only its own coordinate.
  float ColumnOf(float x) const { return Position(x, minX, maxX, kColumns); }
  float RowOf(float z) const { return Position(z, minZ, maxZ, kRows); }
  // The cell index of a point: -1 outside the grid or for a position that is not finite.
  int CellOf(float x, float z) const;
  // The cells of [x0, x1] x [z0, z1] clamped to the grid; false when they lie wholly
  // outside it (or a bound is not a number).
  bool CellsOf(float x0, float x1, float z0, float z1, SCellRect& rect) const;
  // The cells a segment's X-Z projection may touch: every cell of its rectangle one of whose
  // sides it crosses or runs parallel to, and the cells of its two end points.
  bool SegmentCells(const math3d::S3D& a, const math3d::S3D& b, std::vector<int>& cells) const;

  // The triangles registered in a cell (with the margin), ascending.
  const uint32_t* CellBegin(int cell) const { return m_items.data() + m_cellStart[size_t(cell)]; }
  const uint32_t* CellEnd(int cell) const { return m_items.data() + m_cellStart[size_t(cell) + 1]; }
  // Only those whose own extent covers the cell, ascending: every triangle that can contain a
  // point of the cell, and in the same order, so point queries skip the margin's triangles.
  const uint32_t* OwnBegin(int cell) const { return m_own.data() + m_ownStart[size_t(cell)]; }
  const uint32_t* OwnEnd(int cell) const { return m_own.data() + m_ownStart[size_t(cell) + 1]; }
  static int Index(int cx, int cz) { return cx + cz * kColumns; }

  float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;

private:
  static float Position(float v, float lo, float hi, int count);
  static void Fill(const std::vector<SCellRect>& rects, uint64_t entries, std::vector<uint32_t>& start,
                   std::vector<uint32_t>& items);

  std::vector<uint32_t> m_cellStart;  // kColumns * kRows + 1 offsets into m_items
  std::vector<uint32_t> m_items;      // triangle indices, ascending within a cell
  std::vector<uint32_t> m_ownStart;   // the same without the margin (shared when it is 0)
  std::vector<uint32_t> m_own;
};

// Whether (x, z) lies inside the X-Z projection of the triangle; points on an edge count.
bool InsideXZ(const math3d::S3D* p, float x, float z);
// The plane of a triangle with the unit normal n of (p1 - p0) x (p2 - p1); false (nothing
// set) unless the normal points up (n.y > 0).
bool UpwardPlane(const math3d::S3D* p, STrianglePlane& plane);
// Where the segment a -> b meets the triangle's plane inside the triangle.
bool SegmentHitsTriangle(const math3d::S3D* p, const STrianglePlane& plane, const math3d::S3D& a, const math3d::S3D& b,
                         math3d::S3D& hit);
// The depth of a point under m: column 2 over column 3 unless that is 0 or 1.
float DepthUnder(const math3d::S3D& p, const math3d::SMatrix& m);

}  // namespace engine3d::geometry
