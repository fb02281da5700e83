#pragma once
// The walkable ground of a scene: upward triangles of the instances' collision meshes,
// merged into one map on a 128 x 128 grid over their X-Z extent with each triangle linked
// to the triangles sharing its edges (an edge without a neighbour is a wall). The map
// answers ground heights, moves of a circle that slide along walls, segment hits, its edges
// as debug lines, and paths between two points.
#include <cstdint>
#include <vector>

#include "engine3d/geometry/debug_lines.h"
#include "engine3d/geometry/model_meshes.h"
#include "engine3d/geometry/triangle_grid.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

class CCamera;
class CProjection;

struct CDetectPolygon {
  math3d::S3D p[3];
  // The triangle across edge i (p[i] -> p[(i + 1) % 3]) as an index into the map's
  // polygons; -1 for a wall.
  int32_t neighbor[3] = {-1, -1, -1};
  STrianglePlane plane;
  math3d::S3D center;
  // Path-search state, overwritten by every search.
  int32_t parent = -1;
  float cost = 0.0f;
  float estimate = 0.0f;
  uint8_t usable = 0;
};

// The triangles one instance contributes.
class CDetectPolygonList {
public:
  // The upward triangles of the model's collision meshes moved by `offset`. False on a null
  // mesh entry, a vertex index outside the vertices, or more faces than a map may hold.
  bool Build(const SModelMeshes& model, const math3d::S3D& offset);
  // Keeps the triangle only when its normal (p1 - p0) x (p2 - p1) points up.
  void AddTriangle(const math3d::S3D& p0, const math3d::S3D& p1, const math3d::S3D& p2);

  std::vector<CDetectPolygon> polygons;
};

// Not copyable (the cells and links index its polygons). Queries keep scratch state, so one
// map serves one thread at a time (the 2D detection holds its map lock around each).
class CDetectPolygonMap {
public:
  CDetectPolygonMap() = default;
  CDetectPolygonMap(const CDetectPolygonMap&) = delete;
  CDetectPolygonMap& operator=(const CDetectPolygonMap&) = delete;

  // Merges the lists in order, builds the grid and links neighbours. False, leaving the map
  // empty, when the lists together pass the triangle or cell-entry cap.
  bool Build(const std::vector<const CDetectPolygonList*>& lists);
  void Clear();

  // The highest ground under (x, z); false outside the grid or off every triangle.
  bool GetHeight(float x, float z, float& y) const;
  // Moves a circle of `radius` from start towards target: it stops `radius` inside the
  // first wall it crosses and is pushed out to `radius` from walls and their corners. The
  // end takes the ground height there; the result is whether there was ground (false, the
  // end the target, when a coordinate or the radius is not finite).
  bool MovePoint(float radius, const math3d::S3D& start, const math3d::S3D& target, math3d::S3D& end);
  // The hit of the segment a -> b with the triangles that is nearest under m (smallest
  // depth after m, e.g. the camera's view matrix).
  bool CheckSegment(const math3d::S3D& a, const math3d::S3D& b, const math3d::SMatrix& m, math3d::S3D& hit);
  // Appends every triangle edge: 0xff800000 where linked, 0xff00ffff for a wall.
  bool GetDebugLines(std::vector<CLine>& lines) const;

  // A path from start to goal over linked triangles of which the camera sees a corner,
  // then straightened where the walk keeps clear of walls; fills GetPath and
  // GetSmoothedPath (both emptied first). False when either point is off the ground, the
  // start is out of view, or no route leads to the goal.
  bool FindPath(const math3d::S3D& start, const math3d::S3D& goal, const CCamera& camera,
                const CProjection& projection);
  // Whether a capsule of radius 0.25 along a -> b (on the ground plane) touches one of
  // radius 0.25 along a wall.
  bool IsBlocked(const math3d::S3D& a, const math3d::S3D& b);
  const std::vector<math3d::S3D>& GetPath() const { return m_path; }
  const std::vector<math3d::S3D>& GetSmoothedPath() const { return m_smoothedPath; }

  const std::vector<CDetectPolygon>& Polygons() const { return m_polygons; }
  const CTriangleGrid& Grid() const { return m_grid; }

private:
  void LinkNeighbours();
  // The polygons of the cells of rect, each once; walls only (those with an open edge)
  // when `wallsOnly`; ascending unless `sorted` is false.
  void Collect(const SCellRect& rect, bool wallsOnly, bool sorted);
  void CollectCells(const std::vector<int>& cells);
  bool NextStamp();
  int TriangleAt(const math3d::S3D& point) const;
  bool Search(int from, int to);
  void Straighten();

  std::vector<CDetectPolygon> m_polygons;
  CTriangleGrid m_grid;
  std::vector<uint8_t> m_isWall;  // per polygon: has at least one open edge
  // The cells' lists (with the margin) kept to the walls, for the queries that only test
  // open edges.
  std::vector<uint32_t> m_wallStart;
  std::vector<uint32_t> m_walls;
  std::vector<math3d::S3D> m_path;
  std::vector<math3d::S3D> m_smoothedPath;

  // Query scratch: a visit stamp per polygon and the collected polygons.
  std::vector<uint32_t> m_stamp;
  uint32_t m_stampValue = 0;
  std::vector<uint32_t> m_collected;
  std::vector<int> m_cells;
  // Search scratch: per polygon, 0 in no list, 1 open, 2 closed, and the open-list order.
  std::vector<uint8_t> m_list;
  std::vector<uint32_t> m_order;
};

}  // namespace engine3d::geometry
