#pragma once
// CMotionObject, the drawable of one skinned (motion) model instance: its own runtime
// materials and meshes built skinned, one static vertex buffer and one index buffer
// shared by all meshes (16-bit below 65,536 distinct corners, else 32-bit), the skinning
// palette, the matrices and flags its owner copies in every frame, and the sphere its
// shadow covers. Every frame the owner hands Update the bone matrices of the skeleton or
// the motion blend; the skinning matrices (bone offset x bone) and their palette entries
// are made there once and shared by the draws of every pass and the shadow caster.
//
// Create may run on the worker thread; CreateBuffers, Update and the draws run on the
// main thread. Nothing is drawn before the buffers are made.
#include <cstdint>
#include <vector>

#include "engine3d/drawables/model_drawable.h"
#include "engine3d/drawables/skinning_palette.h"
#include "engine3d/models/sphere.h"
#include "engine3d/renderer/debug_normal.h"

namespace engine3d::drawables {

class CMotionObject final : public CModelDrawable {
public:
  CMotionObject() = default;
  ~CMotionObject() override { Clear(); }

  // Clears, then builds the materials and the skinned meshes of the model, picks the
  // shadow bone (the model's root bone), sizes the skinning palette to the model's bones
  // and holds one reference to the model and the debug-normal switch. False, leaving the
  // object empty, when either list fails. `textureDevice` (may be null) answers whether
  // the device textures are ready.
  bool Create(models::CPolyData* model, bool debugNormals, renderer::CSurfaceTextureManager* textures,
              renderer::ISurfaceTextureDevice* textureDevice = nullptr);
  // Main thread: the vertex and index buffers (none, and true, for a model without
  // corners) and, with debug normals on, the line buffer of two vertices per render
  // vertex; then the object counts as ready.
  bool CreateBuffers(IGraphEngine& graph);
  void Clear();

  // Given once by the instance: one matrix per bone (the inverse of its bind pose).
  void SetBoneOffsets(std::vector<math3d::SMatrix> offsets) { m_boneOffsets = std::move(offsets); }

  // The frame's update with the bone matrices, the view and projection matrices and the
  // elapsed ms. Bone matrices of the palette's count set the skinning matrices (offset x
  // bone, or the identity when the offsets are not of that count); another count leaves
  // them as they were; with debug normals on, those matched bones also pose the normal
  // lines, and failing to write them is the update's only failure. Nothing is done before
  // the buffers are made.
  bool Update(const std::vector<math3d::SMatrix>& bones, const math3d::SMatrix& view, const math3d::SMatrix& projection,
              float elapsedMs, float shadowBoneRadius, int32_t shadowMode);
  // The sphere round every bone's origin in the world (the world origin and the model's
  // radius without bones), widened by the shadow bone radius.
  models::CSphereVolume ComputeBoundingSphere(float shadowBoneRadius, const std::vector<math3d::SMatrix>& bones) const;

  // Pass 0 also draws the debug normals (when on) with the world matrix.
  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  // Into the shadow map from shadow mode 3, a round-shadow disc under the shadow bone below.
  bool DrawShadowCaster(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph, int32_t shadowMode);

  const CSkinningPalette& GetSkinning() const { return m_skinning; }
  const models::CSphereVolume& GetShadowSphere() const { return m_shadowSphere; }
  int32_t GetShadowBone() const { return m_shadowBone; }
  const math3d::S3D& GetShadowBonePosition() const { return m_shadowBonePosition; }
  bool IsReady() const { return m_ready; }
  bool HasDebugNormals() const { return m_debugNormals; }
  const renderer::CDebugNormal& DebugNormals() const { return m_debugNormalLines; }

private:
  void SetMeshOptions();

  bool m_ready = false;
  int32_t m_shadowBone = -1;
  math3d::S3D m_shadowBonePosition;
  std::vector<math3d::SMatrix> m_boneOffsets;
  CSkinningPalette m_skinning;
  bool m_debugNormals = false;
  renderer::CDebugNormal m_debugNormalLines;
  models::CSphereVolume m_shadowSphere;
};

}  // namespace engine3d::drawables
