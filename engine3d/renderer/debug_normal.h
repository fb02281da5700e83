#pragma once
// The vertex normals of a posed skinned model as short red-to-green lines: for every render
// vertex, a line from its posed position 0.015 units along its posed normal. The skinned
// model drawable writes it after posing and draws it in the opaque pass.
#include <cstdint>
#include <span>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "engine3d/models/poly_data.h"

namespace engine3d::renderer {

class CRenderer;

// Length of a drawn normal, whatever the model's scale.
inline constexpr float kDebugNormalLength = 0.015f;

class CDebugNormal {
public:
  CDebugNormal() = default;
  ~CDebugNormal() { Release(); }
  CDebugNormal(const CDebugNormal&) = delete;
  CDebugNormal& operator=(const CDebugNormal&) = delete;

  // A dynamic buffer of `vertexCount` model vertices (two per render vertex), replacing
  // the old one.
  bool Create(int32_t vertexCount, IGraphEngine& graph);
  // Poses every render vertex with the bone matrices. False without a buffer, when the
  // buffer is too small or locking fails. Bones outside the matrices are left out.
  bool Write(const std::vector<math3d::SMatrix>& bones, std::span<const models::PolyPosition> positions,
             std::span<const models::RenderVertex> vertices);
  bool Write(const std::vector<math3d::SMatrix>& bones, const models::CPolyData& model)
  {
    return Write(bones, model.GetPositions(), model.GetRenderVertices());
  }
  // Draws the lines with the world matrix; true without doing anything until written.
  bool Draw(CRenderer& renderer, IGraphEngine& graph, const math3d::SMatrix& world);
  void Release();

  bool IsCreated() const { return m_created; }

private:
  IVertexBuffer* m_buffer = nullptr;  // one reference
  int32_t m_lines = 0;                // lines written
  bool m_created = false;             // written at least once
};

}  // namespace engine3d::renderer
