#pragma once
// The ground-height grid of one model, built once from the upward triangles of its meshes
// marked as walkable ground, in the model's own coordinates: the ground height at a point
// and the nearest hit of a segment. No neighbour links, and triangles are registered in the
// cells of their own extent only.
#include <vector>

#include "engine3d/geometry/model_meshes.h"
#include "engine3d/geometry/triangle_grid.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

class CHeightDetection {
public:
  // Clears, then builds from the marked meshes. False (left empty) on a null mesh entry, a
  // vertex index outside the vertices or a model past the grid's caps.
  bool Create(const SModelMeshes* model);
  void Clear();
  bool IsBuilt() const { return m_built; }

  // The highest ground under (x, z); false outside the grid or off every triangle.
  bool GetHeight(float x, float z, float& y) const;
  // The hit of a -> b with the ground that is nearest under m.
  bool CheckSegment(const math3d::S3D& a, const math3d::S3D& b, const math3d::SMatrix& m, math3d::S3D& hit) const;

  size_t TriangleCount() const { return m_planes.size(); }
  const CTriangleGrid& Grid() const { return m_grid; }

private:
  bool m_built = false;
  std::vector<math3d::S3D> m_corners;  // three per triangle
  std::vector<STrianglePlane> m_planes;
  CTriangleGrid m_grid;
};

}  // namespace engine3d::geometry
