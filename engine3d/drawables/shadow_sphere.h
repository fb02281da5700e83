#pragma once
// CShadowSphere, the debug drawable that shows a model's shadow sphere: the unit sphere
// mesh of 16 rings and 16 segments scaled to the sphere's radius and moved to its centre,
// blended at half alpha in the normal-blending transparent pass after every other
// transparent drawable. The owner makes its buffers once on the main thread (`Create`)
// and places it every frame (`SetTransform`).
#include <cstdint>

#include "engine3d/models/sphere.h"
#include "engine3d/renderer/draw_instance.h"
#include "foundation/common/ref_forms.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::drawables {

class CShadowSphere final : public renderer::CDrawInstance {
public:
  // Drops any old buffers and makes the mesh's vertex and index buffers; false when the
  // device cannot make or fill one.
  bool Create(IGraphEngine& graph);
  // World = scale by the radius, then move to the centre.
  void SetTransform(const models::CSphereVolume& sphere);

  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  bool IsTransparent() const override { return true; }
  float GetDepth() const override { return renderer::kDrawLastDepth; }
  uint32_t GetSortKey(int32_t) const override { return 0; }

  bool IsCreated() const { return m_created; }
  const models::CSphereVolume& GetSphere() const { return m_sphere; }
  const math3d::SMatrix& GetWorldMatrix() const { return m_world; }

private:
  common::CRef<IVertexBuffer> m_vertexBuffer;
  common::CRef<IIndexBuffer> m_indexBuffer;
  int32_t m_vertexCount = 0;
  int32_t m_indexCount = 0;
  bool m_created = false;
  models::CSphereVolume m_sphere;
  math3d::SMatrix m_world;
};

}  // namespace engine3d::drawables
