/*
 * Builds and clears the materials and meshes of a model as one unit and answers questions about
 * the meshes as a whole. Materials come first because building the meshes needs them, and the
 * flags are read only once both lists are complete.
 */
#include "engine3d/drawables/model_lists.h"

#include "engine3d/data/error_reporter.h"
#include "engine3d/models/poly_data.h"
#include "foundation/common/sjis.h"

namespace engine3d::drawables {

math3d::SMatrix MatrixProduct(const math3d::SMatrix& a, const math3d::SMatrix& b)
{
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, a, b);
  return out;
}

bool SModelLists::Create(const models::CPolyData& model, renderer::CSurfaceTextureManager* textures, bool skinned,
                         bool computeBounds)
{
  if (!materials.Create(model, textures)) {
    // Also drops whatever part of the list was built before the failure.
    Clear();
    return data::Report3DError(common::SJIS("マテリアルリストの作成に失敗しました"));
  }
  if (!meshes.Create(model, materials, skinned, computeBounds)) {
    Clear();
    return data::Report3DError(common::SJIS("メッシュリストの作成に失敗しました"));
  }
  usesSecondUV = meshes.UsesSecondUV();
  usesNormalMaps = materials.HasNormalMap();
  usesTwoMaterials = meshes.UsesTwoMaterials();
  meshes.ComputeCentres(model);
  return true;
}

void SModelLists::Clear()
{
  meshes.Clear();
  materials.Clear();
  usesSecondUV = usesNormalMaps = usesTwoMaterials = false;
}

bool SModelLists::IsTransparent() const
{
  for (size_t i = 0; i < meshes.GetSize(); ++i)
    if (meshes.Get(i).IsTransparent()) return true;
  return false;
}

uint32_t SModelLists::GetSortKey(int32_t which) const
{
  // A zero key counts as none, so the search moves on: mesh keys 0, 0, 9 give 9.
  for (size_t i = 0; i < meshes.GetSize(); ++i)
    if (const uint32_t key = meshes.Get(i).GetSortKey(which)) return key;
  return 0;
}

}  // namespace engine3d::drawables
