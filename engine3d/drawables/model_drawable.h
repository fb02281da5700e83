#pragma once
// CModelDrawable, what the static and the skinned model drawables have in common: the
// model they hold a reference to, its runtime materials and meshes, the static vertex and
// index buffers, the world and world-view-projection matrices of the frame, the placement
// the owner sets every frame, and the queries the view sorts drawables by.
#include <cstdint>

#include "engine3d/drawables/model_lists.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::drawables {

class CModelDrawable : public renderer::CDrawInstance {
public:
  CModelDrawable(const CModelDrawable&) = delete;
  CModelDrawable& operator=(const CModelDrawable&) = delete;

  bool IsTransparent() const override { return m_lists.IsTransparent(); }
  float GetDepth() const override { return m_depth; }
  uint32_t GetSortKey(int32_t which) const override { return m_lists.GetSortKey(which); }

  // base matrix x scale x orientation x translation (row vectors).
  math3d::SMatrix ComputeWorldMatrix() const;

  CMeshList& Meshes() { return m_lists.meshes; }
  const CMaterialList& Materials() const { return m_lists.materials; }
  models::CPolyData* GetModel() const { return m_model.Get(); }
  IVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer.Get(); }
  IIndexBuffer* GetIndexBuffer() const { return m_indexBuffer.Get(); }
  const math3d::SMatrix& GetWorldMatrix() const { return m_world; }
  const math3d::SMatrix& GetWorldViewProjection() const { return m_worldViewProjection; }
  bool UsesSecondUV() const { return m_lists.usesSecondUV; }
  bool UsesNormalMaps() const { return m_lists.usesNormalMaps; }

  // Set by the owner every frame.
  math3d::SMatrix baseMatrix;
  math3d::S3D position;
  math3d::SMatrix orientation;
  math3d::S3D scale{1, 1, 1};
  bool receivesShadows = false;
  bool castsShadow = false;
  bool edge = false;
  float roundShadowRadius = 0.5f;

protected:
  CModelDrawable() = default;
  ~CModelDrawable() override = default;

  // After the owner's own clearing: builds the materials and meshes of the model and holds
  // one reference to it. A failed build leaves the lists empty and holds no reference, as
  // the meshes would point into a model the object does not keep.
  bool BuildLists(models::CPolyData* model, renderer::CSurfaceTextureManager* textures,
                  renderer::ISurfaceTextureDevice* textureDevice, bool skinned, bool computeBounds);
  // Drops the buffers, then the lists, then the model (the meshes point into it).
  void ReleaseModel();
  bool HasDrawableBuffers() const;
  // The meshes' draw options from the flags, the matrices and the buffers.
  CMesh::SDrawOptions MeshDrawOptions() const;
  // The view depth of the position: z, divided by w unless w is 0 or 1.
  float ViewDepth(const math3d::SMatrix& view) const;
  // Whether a shadow caster with this readiness has anything to draw: loaded textures,
  // buffers, castsShadow and an opaque shadow-casting mesh. If so, turns depth test and
  // write on and blending off.
  bool BeginShadowCaster(bool ready, IGraphEngine& graph) const;
  // Binds both buffers and draws every mesh into the shadow map; false on the first failure.
  bool DrawMeshShadows(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph);

  common::CRef<models::CPolyData> m_model;
  SModelLists m_lists;  // after the model: the meshes point into it
  renderer::ISurfaceTextureDevice* m_textureDevice = nullptr;
  float m_depth = 0.0f;
  common::CRef<IVertexBuffer> m_vertexBuffer;
  common::CRef<IIndexBuffer> m_indexBuffer;
  math3d::SMatrix m_world;
  math3d::SMatrix m_worldViewProjection;
};

}  // namespace engine3d::drawables
