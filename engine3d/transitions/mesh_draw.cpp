/*
 * Carries vertices from a transition into a dynamic vertex buffer and selects the shader that
 * draws them. A buffer is created once for a fixed count and then refilled whole. The projection
 * serves twice: Unproject inverts it to place geometry, and the draw records take it to render
 * that geometry, so both need the same matrix for a picture to fill the view.
 */
#include "engine3d/transitions/mesh_draw.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/render_param.h"
#include "engine3d/renderer/shader_permutation.h"

namespace engine3d::transitions {
namespace {

namespace layout = models::model_vertex;
// Fill copies vertices byte for byte, so the struct has to match the renderer's model vertex; a
// field that moves stops the build here.
static_assert(sizeof(ModelVertex) == layout::kSize);
static_assert(offsetof(ModelVertex, normal) == layout::kNormal);
static_assert(offsetof(ModelVertex, tangent) == layout::kTangent);
static_assert(offsetof(ModelVertex, color) == layout::kColour);
static_assert(offsetof(ModelVertex, u) == layout::kUV1);
static_assert(offsetof(ModelVertex, blendIndices) == layout::kPalette);
static_assert(offsetof(ModelVertex, blendWeights) == layout::kWeights);

constexpr int kModelElements[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// The render level of the screen-space draws.
constexpr int32_t kMeshRenderLevel = 2;

}  // namespace

// The device must not be null. The count is set only on success, so a failed Create leaves the
// object empty and Fill refuses it.
bool CModelVertexBuffer::Create(ITransitionDevice* device, int count)
{
  Release();
  IVertexBuffer* buffer = device->CreateVertexBuffer();
  if (!buffer) return false;
  if (!buffer->CreateDynamic(count, kModelElements, 10, 1)) {
    buffer->Release();
    return false;
  }
  m_buffer = buffer;
  m_count = count;
  return true;
}

void CModelVertexBuffer::Release()
{
  if (m_buffer) m_buffer->Release();
  m_buffer = nullptr;
  m_count = 0;
}

bool CModelVertexBuffer::Fill(const std::vector<ModelVertex>& vertices)
{
  if (!m_buffer || vertices.size() != static_cast<size_t>(m_count)) return false;
  void* out = m_buffer->Lock();
  if (!out) return false;
  std::memcpy(out, vertices.data(), vertices.size() * sizeof(ModelVertex));
  return m_buffer->Unlock();
}

math3d::SMatrix TransitionProjection(float nearZ, float farZ)
{
  math3d::SMatrix p(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  p.m[0][0] = 1.0f;
  // About 2.414. Neither scale depends on the viewport's shape.
  p.m[1][1] = static_cast<float>(1.0 / std::tan(22.5 * 3.14159265358979323846 / 180.0));
  p.m[2][2] = farZ / (farZ - nearZ);
  p.m[2][3] = 1.0f;
  // The planes must differ. With 10 and 100, view z 10 gives (11.1 - 11.1) / 10 = 0 and view z 100
  // gives (111.1 - 11.1) / 100 = 1, since w is the view z.
  p.m[3][2] = -nearZ * farZ / (farZ - nearZ);
  return p;
}

math3d::S3D Unproject(const math3d::SMatrix& projection, float x, float y, float z)
{
  math3d::SMatrix inverse;
  projection.Inverse(inverse);
  math3d::S3D out;
  math3d::TransformCoord({x, y, z}, inverse, out);
  return out;
}

bool SelectMeshShader(ITransitionDevice* device, const MeshDrawInput& in)
{
  if (!device || !in.picture || !in.projection) return false;
  renderer::CDrawParam draw;
  draw.texture = in.picture;
  draw.lighting = false;
  draw.samplers[renderer::CDrawParam::kTextureSampler] = true;
  renderer::CRenderParam render;
  render.nearZ = in.nearZ;
  render.farZ = in.farZ;
  render.projectionMatrix = *in.projection;
  render.viewportWidth = in.width;
  render.viewportHeight = in.height;
  render.fogMode = 0;
  render.lightingSwitch = 1;  // the draw's own switch keeps it unlit
  const renderer::CRenderConfig config{kMeshRenderLevel, 0};
  renderer::CShaderParam shader;
  if (!shader.Build(draw, render, config, false, false)) return false;
  return device->Set3DShader(&render, &draw, &shader);
}

}  // namespace engine3d::transitions
