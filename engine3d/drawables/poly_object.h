#pragma once
// CPolyObject, the drawable of one static (unskinned) model instance: its own runtime
// materials and meshes, one static vertex buffer and one static index buffer (16-bit below
// 65,536 distinct corners, else 32-bit), the matrices, colours and flags its owner sets
// every frame, and a bounding sphere for shadows. The view draws it pass by pass and as a
// shadow caster: into the shadow map in shadow modes 3 and up, as a round-shadow disc
// below that.
//
// Create may run on the worker thread; the buffers are made on the main thread, after
// which the owner sets `ready`. Nothing is drawn before that.
#include <cstdint>

#include "engine3d/drawables/model_drawable.h"
#include "engine3d/models/sphere.h"

namespace engine3d::drawables {

class CPolyObject final : public CModelDrawable {
public:
  CPolyObject() = default;
  ~CPolyObject() override { Clear(); }

  // Clears, then builds the materials and meshes of the model and holds one reference to
  // it. `textureDevice` (may be null) answers whether the device textures are ready.
  bool Create(models::CPolyData* model, bool computeBounds, renderer::CSurfaceTextureManager* textures,
              renderer::ISurfaceTextureDevice* textureDevice = nullptr);
  void Clear();
  // Main thread. No buffer (and true) for a model without corners.
  bool CreateVertexBuffer(IGraphEngine& graph);
  bool CreateIndexBuffer(IGraphEngine& graph);
  // Per frame with the view (A) and projection (B) matrices; always true.
  bool Update(const math3d::SMatrix& a, const math3d::SMatrix& b, float elapsedMs, float extraShadowRadius,
              int32_t shadowMode);
  // Copies the colours into every mesh and hands the meshes the draw options.
  void ApplyDrawOptions(bool transparentDepth);

  bool Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph) override;
  bool DrawShadowCaster(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph, int32_t shadowMode);

  const models::CSphereVolume& GetBoundingSphere() const { return m_sphere; }
  bool UsesTwoMaterials() const { return m_lists.usesTwoMaterials; }

  // Set by the owner, besides the placement.
  bool ready = false;
  float mulColor[4] = {1, 1, 1, 1};
  float addColor[4] = {0, 0, 0, 1};
  float alpha = 1.0f;

private:
  models::CSphereVolume m_sphere;
};

}  // namespace engine3d::drawables
