#pragma once
// The runtime meshes of a model instance. A CMesh is one mesh of the render model as a
// drawable: its triangles (a face pack), its material and second material, the colours,
// UV scroll and texture frame the owner sets every frame, and the owner's draw options. It
// decides per pass whether it takes part (transparent meshes never in the opaque, edge and
// depth-map passes; alpha 0 and collision meshes never) and draws itself with one indexed
// draw. CMeshList builds the meshes of a render model in its mesh order, with the material
// choice of multi-material and two-material meshes, and gathers their distinct corners.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/drawables/face_pack.h"
#include "engine3d/drawables/runtime_material.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/shadow_caster.h"

namespace engine3d::models {
class CPolyMesh;
}

namespace engine3d::drawables {

// Whether a mesh with these properties takes part in the pass (the pass filter). `source`
// may be null.
bool MeshPassFilter(int32_t pass, bool transparent, float alpha, const models::CPolyMesh* source, bool edgeEnable,
                    bool transparentDepth);

// The material a render-model mesh draws with, and its second material: the sub-material
// of a multi-material by the mesh's index (the first when that slot is out of range or
// empty); for a two-material mesh, sub-materials 0 and 1 of the container. No material
// (null) when none applies.
void ChooseMeshMaterials(const CMaterialList& materials, const models::CPolyMesh& mesh, CMaterial*& material,
                         CMaterial*& second);

// Wraps a UV scroll offset into 0 (inclusive) .. 1 (exclusive).
float WrapUVOffset(float offset);

class CMesh final : public renderer::CDrawInstance {
public:
  // Takes the faces and the source mesh's bones; when skinned, builds the palette and the
  // corners' slots. False (reported when the palette fails) without a material or source.
  bool Create(CMaterial* material, CMaterial* secondMaterial, std::vector<CFace> faces, int32_t firstIndex,
              const models::CPolyData& model, bool skinned, const models::CPolyMesh* source);

  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  bool IsTransparent() const override;
  float GetDepth() const override { return m_depth; }
  uint32_t GetSortKey(int32_t which) const override;

  // Draws the mesh into the shadow map when it is an opaque caster; true otherwise.
  bool DrawShadowMap(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph);
  bool IsOpaqueShadowCaster() const;
  bool IsDrawnInPass(int32_t pass) const;
  bool PassFilter(int32_t pass) const;
  void UpdateUVScroll(float elapsedMs);

  const std::string& GetName() const { return m_name; }
  const models::CPolyMesh* GetSource() const { return m_source; }
  CMaterial* GetMaterial() const { return m_material; }
  CMaterial* GetSecondMaterial() const { return m_secondMaterial; }
  CFacePack& Pack() { return m_pack; }
  const CFacePack& Pack() const { return m_pack; }
  bool UsesSecondUV() const { return m_secondUV; }
  bool UsesTwoMaterials() const { return m_twoMaterials; }
  bool HasNormalMapFlag() const { return m_normalMap; }
  const float* GetUVOffset() const { return m_uvOffset; }
  void SetUVOffset(float u, float v) { m_uvOffset[0] = u, m_uvOffset[1] = v; }
  CClipBox& Bounds() { return m_bounds; }
  bool HasBounds() const { return m_boundsValid; }
  void SetBoundsValid(bool valid) { m_boundsValid = valid; }
  float centre[3] = {0, 0, 0};

  // Set by the owner every frame.
  float mulColor[4] = {1, 1, 1, 1};
  float addColor[4] = {0, 0, 0, 0};
  float alpha = 1.0f;
  float shaderValue = 0.0f;
  int32_t textureFrame = 0;

  // The owner's draw options (CMeshList::SetDrawOptions).
  struct SDrawOptions {
    bool normalMapping = false;
    bool shadowReceiving = false;
    bool edge = false;
    const math3d::SMatrix* world = nullptr;
    const math3d::SMatrix* second = nullptr;
    const IMatrixList* matrices = nullptr;
    IIndexBuffer* indices = nullptr;
    IVertexBuffer* vertices = nullptr;
    bool transparentDepth = false;
  } options;

  void SetDepth(float depth) { m_depth = depth; }

private:
  const models::CPolyMesh* m_source = nullptr;
  std::string m_name;
  bool m_secondUV = false;
  bool m_normalMap = false;
  bool m_twoMaterials = false;
  CFacePack m_pack;
  bool m_skinned = false;
  float m_depth = 0.0f;
  bool m_boundsValid = false;
  CClipBox m_bounds;
  float m_uvOffset[2] = {0, 0};
  CMaterial* m_material = nullptr;
  CMaterial* m_secondMaterial = nullptr;
};

class CMeshList {
public:
  // Rebuilds the list from the render model: one mesh per mesh with faces, in order, the
  // running index counter as each one's first index; then the bounds (when asked) and the
  // distinct corners. Reports and fails on a missing mesh, a mesh without material or a
  // mesh that cannot be made.
  bool Create(const models::CPolyData& model, const CMaterialList& materials, bool skinned, bool computeBounds);
  void Clear();
  void ComputeBounds(const models::CPolyData& model);
  void ComputeCentres(const models::CPolyData& model);
  // Each mesh's depth: its centre's z / w under the matrix (z when w is 0).
  void ComputeDepths(const math3d::SMatrix& matrix);
  void WriteVertices();
  int32_t GetIndexCount() const;
  // The three corner indices of every face of every mesh in list order; the 16-bit form
  // keeps the low 16 bits. `out` has room for GetIndexCount values.
  void WriteIndices16(uint16_t* out) const;
  void WriteIndices32(uint32_t* out) const;
  bool HasOpaqueShadowCaster() const;
  bool IsDrawnInPass(int32_t pass) const;
  // Appends every mesh with at least one face.
  void CollectDrawable(renderer::CDrawInstanceList& list);
  void SetDrawOptions(const CMesh::SDrawOptions& options);
  bool UsesSecondUV() const;
  bool UsesTwoMaterials() const;

  size_t GetSize() const { return m_meshes.size(); }
  CMesh& Get(size_t i) const { return *m_meshes[i]; }
  const models::CWriteVertexList& GetWriteVertices() const { return m_vertices; }

private:
  std::vector<std::unique_ptr<CMesh>> m_meshes;
  models::CWriteVertexList m_vertices;
};

}  // namespace engine3d::drawables
