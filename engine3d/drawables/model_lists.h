#pragma once
// What the static and the skinned model drawables share: the runtime materials and meshes
// of one model instance, built together with the flags the vertex buffer is written with,
// the element codes of the 88-byte model vertex, and the row-vector matrix product their
// per-frame updates chain.
#include <cstdint>

#include "engine3d/drawables/runtime_material.h"
#include "engine3d/drawables/runtime_mesh.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::drawables {

// The 88-byte model vertex: element codes 1 to 10.
inline constexpr int kModelVertexElements[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// a x b.
math3d::SMatrix MatrixProduct(const math3d::SMatrix& a, const math3d::SMatrix& b);

struct SModelLists {
  CMaterialList materials;
  CMeshList meshes;
  bool usesSecondUV = false;
  bool usesNormalMaps = false;
  bool usesTwoMaterials = false;

  // Builds the materials, then the meshes (skinned or not, with bounds or not), takes the
  // flags and the mesh centres. A failure reports which list failed and leaves both empty.
  bool Create(const models::CPolyData& model, renderer::CSurfaceTextureManager* textures, bool skinned,
              bool computeBounds);
  // The meshes go first: they point into the materials and the model.
  void Clear();

  // Whether any mesh draws transparent; the first non-zero sort key of the meshes.
  bool IsTransparent() const;
  uint32_t GetSortKey(int32_t which) const;
};

}  // namespace engine3d::drawables
