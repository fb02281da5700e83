#pragma once
// What the 3D transitions share: the 88-byte model vertex they fill, their dynamic vertex
// buffer of it, the perspective projection and unprojection, and the one textured,
// unlit draw through the 3D renderer's records.
#include <cstdint>
#include <vector>

#include "contracts/graphics/view_transition.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::transitions {

// The model vertex (element codes 1 to 10): position, zero normal and tangent, both
// colours opaque white, the texture coordinate, the rest zero.
struct ModelVertex {
  float x = 0, y = 0, z = 0;
  float normal[3] = {0, 0, 0};
  float tangent[3] = {0, 0, 0};
  uint32_t color = 0xFFFFFFFF;
  uint32_t secondColor = 0xFFFFFFFF;
  float u = 0, v = 0;
  float uv2[2] = {0, 0};
  float uv3[2] = {0, 0};
  uint8_t blendIndices[4] = {0, 0, 0, 0};
  float blendWeights[4] = {0, 0, 0, 0};
};

// A dynamic vertex buffer of model vertices.
class CModelVertexBuffer {
public:
  CModelVertexBuffer() = default;
  ~CModelVertexBuffer() { Release(); }
  CModelVertexBuffer(const CModelVertexBuffer&) = delete;
  CModelVertexBuffer& operator=(const CModelVertexBuffer&) = delete;

  bool Create(ITransitionDevice* device, int count);
  void Release();
  // Copies exactly GetCount() vertices; false on a size mismatch or a failed lock.
  bool Fill(const std::vector<ModelVertex>& vertices);
  IVertexBuffer* Get() const { return m_buffer; }
  int GetCount() const { return m_count; }

private:
  IVertexBuffer* m_buffer = nullptr;
  int m_count = 0;
};

// The projection of both effects (row vectors, depth 0..1 between the planes): a 90-degree
// horizontal and 45-degree vertical field of view.
math3d::SMatrix TransitionProjection(float nearZ, float farZ);
// The view-space point of an NDC point under `projection` (divided by w).
math3d::S3D Unproject(const math3d::SMatrix& projection, float x, float y, float z);

struct MeshDrawInput {
  ITexture* picture = nullptr;
  float nearZ = 0;
  float farZ = 0;
  const math3d::SMatrix* projection = nullptr;
  int width = 0;
  int height = 0;
};

// The records of a textured, unlit 3D draw of `in.picture` with the given planes,
// projection and viewport, and the device's shader selected for them; false when the
// records give no shader or the device selects none.
bool SelectMeshShader(ITransitionDevice* device, const MeshDrawInput& in);

// The shared draw: the shader selected, the picture bound on stage 0 with linear
// filtering and clamping, then `drawBody` (depth, states and the draw itself) and the
// shader reset. False at the first step that fails.
template <class DrawBody>
bool DrawTexturedMesh(ITransitionDevice* device, const MeshDrawInput& in, DrawBody&& drawBody)
{
  if (!SelectMeshShader(device, in)) return false;
  const bool drawn = in.picture->Bind(0, 1, 0, 1) && drawBody();
  device->ResetCurrentShader();
  return drawn;
}

}  // namespace engine3d::transitions
