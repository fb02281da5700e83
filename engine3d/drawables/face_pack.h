#pragma once
// The triangles of one runtime mesh (CFacePack) with, for skinned models, the mesh's bone
// palette: model-wide bone indices mapped to palette slots in order of first appearance
// (at most 112 per mesh), and each corner's palette slots looked up through a flat table
// of 1024 bone indices. Also the bone matrices of an instance (CMatrixList) and the
// axis-aligned box meshes keep (CClipBox).
#include <cfloat>
#include <cstdint>
#include <map>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/render_param.h"
#include "engine3d/models/vertex_writer.h"

namespace engine3d::models {
class CPolyData;
}

namespace engine3d::drawables {

// Palette slot -> model-wide bone index.
class CMatrixIndexList final : public IMatrixIndexList {
public:
  int32_t GetCount() const override { return int32_t(indices.size()); }
  // 0 when the slot is out of range.
  int32_t GetIndex(int32_t slot) const override
  {
    return slot >= 0 && size_t(slot) < indices.size() ? indices[size_t(slot)] : 0;
  }

  std::vector<int32_t> indices;
};

// One matrix per bone of the model.
class CMatrixList final : public IMatrixList {
public:
  int32_t GetCount() const override { return int32_t(matrices.size()); }
  // Null when the index is out of range.
  const math3d::SMatrix* GetMatrix(int32_t index) const override
  {
    return index >= 0 && size_t(index) < matrices.size() ? &matrices[size_t(index)] : nullptr;
  }
  void SetIdentity()
  {
    for (auto& m : matrices) m.SetIdentity();
  }

  std::vector<math3d::SMatrix> matrices;
};

struct CClipBox {
  float minX = FLT_MAX, maxX = -FLT_MAX;
  float minY = FLT_MAX, maxY = -FLT_MAX;
  float minZ = FLT_MAX, maxZ = -FLT_MAX;

  void Reset() { *this = CClipBox(); }
  void Extend(float x, float y, float z);
};

// One triangle: its corners ready for vertex writing and their indices in the instance's
// vertex buffer (-1 until written).
struct CFace {
  models::CWriteVertex corners[3];
  int32_t indices[3] = {-1, -1, -1};
};

class CFacePack {
public:
  // Bone indices the slot table can hold.
  static constexpr int32_t kBoneTableSize = 1024;

  void Clear();
  void SetFaces(std::vector<CFace> faces) { m_faces = std::move(faces); }
  // Every bone not yet mapped gets the next slot.
  void AddBones(const std::vector<int32_t>& bones);
  // Slot -> bone index for every mapped bone.
  void BuildMatrixIndexList();
  // Each corner's slots: the slot of every bone of its position, in the position's order.
  // False when a mapped bone lies outside the table; a corner bone without a slot (or
  // outside the table) takes slot 0, so no slot ever points outside the palette.
  bool BuildFaceMatrixIndices(const models::CPolyData& model);
  void ExtendBounds(const models::CPolyData& model, CClipBox& box) const;
  // Adds every corner to the list, stores the indices it answers and records the lowest
  // index and the range over the pack; an empty pack leaves both as they were.
  void WriteVertices(models::CWriteVertexList& list);
  // The pack's triangles from the bound buffers.
  bool DrawTriangles(IVertexBuffer& vertices) const
  {
    return vertices.DrawIndexedTriangles(0, m_lowestVertex, m_vertexRange, m_firstIndex, int32_t(m_faces.size()));
  }

  const std::vector<CFace>& GetFaces() const { return m_faces; }
  const std::map<int32_t, int32_t>& GetBoneMap() const { return m_boneMap; }
  const CMatrixIndexList& GetMatrixIndexList() const { return m_matrixIndices; }
  int32_t GetFirstIndex() const { return m_firstIndex; }
  void SetFirstIndex(int32_t first) { m_firstIndex = first; }
  int32_t GetLowestVertex() const { return m_lowestVertex; }
  int32_t GetVertexRange() const { return m_vertexRange; }

private:
  std::vector<CFace> m_faces;
  std::map<int32_t, int32_t> m_boneMap;  // bone index -> palette slot
  CMatrixIndexList m_matrixIndices;
  int32_t m_firstIndex = 0;
  int32_t m_lowestVertex = 0;
  int32_t m_vertexRange = 0;
};

}  // namespace engine3d::drawables
