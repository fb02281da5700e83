#pragma once
// The part of a loaded model the geometry reads: its vertex positions and, per mesh, the
// faces with their two marks (the mesh is the collision mesh; the mesh is walkable ground
// for the model's height grid). The model loader fills it from its own mesh list.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::geometry {

struct SMeshFaces {
  bool collision = false;                      // the mesh is named exactly "collision"
  bool height = false;                         // the mesh carries the height-detection mark
  std::vector<std::array<uint32_t, 3>> faces;  // vertex indices of each corner
};

// A bone's rest pose: the point is moved by the position, then rotated.
struct SRestBone {
  math3d::SQuaternion rotation;
  math3d::S3D position;
};

struct SModelMeshes {
  // The loader may keep more beside the geometry.
  virtual ~SModelMeshes() = default;

  std::vector<math3d::S3D> vertices;
  std::vector<SRestBone> bones;
  // Meshes in model order; a null entry is a broken model and fails every build from it.
  std::vector<const SMeshFaces*> meshes;

  bool HasCollisionMesh() const
  {
    for (const SMeshFaces* mesh : meshes)
      if (mesh && mesh->collision) return true;
    return false;
  }
};

// At most this many triangles in one detection list, detection map or height grid, and at
// most this many triangle entries in the cells of one grid: model data larger than that is
// refused before anything is allocated for it.
inline constexpr size_t kMaxGridTriangles = size_t{1} << 20;
inline constexpr size_t kMaxGridCellEntries = size_t{1} << 23;

}  // namespace engine3d::geometry
