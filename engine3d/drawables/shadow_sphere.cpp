/*
 * Builds a unit sphere once and draws it as a translucent marker. Create fills the static buffers,
 * SetTransform places the sphere, and Draw does nothing until Create has succeeded.
 */
#include "engine3d/drawables/shadow_sphere.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "engine3d/drawables/model_lists.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/renderer/renderer.h"

namespace engine3d::drawables {

namespace {
constexpr float kShadowSphereAlpha = 0.5f;
}

bool CShadowSphere::Create(IGraphEngine& graph)
{
  m_created = false;
  m_vertexBuffer.Reset();
  m_indexBuffer.Reset();
  std::vector<uint8_t> vertices = models::BuildSphereVertices();
  // The mesh leaves the vertex colour 0, which the model shader multiplies in (alpha too):
  // opaque white lets the sphere show at its draw alpha.
  for (size_t at = models::model_vertex::kColour; at + 4 <= vertices.size(); at += models::model_vertex::kSize)
    std::memset(&vertices[at], 0xFF, 4);
  const std::vector<uint16_t> indices = models::BuildSphereIndices();
  const int32_t vertexCount = int32_t(vertices.size() / models::model_vertex::kSize);
  const int32_t indexCount = int32_t(indices.size());
  // Both buffers are built in locals and stored only when complete, so a failure leaves the
  // members empty and m_created false; the locals release whatever was made.
  auto vertexBuffer = common::CRef<IVertexBuffer>::Adopt(graph.CreateVertexBuffer());
  if (!vertexBuffer || !vertexBuffer->CreateStatic(vertexCount, kModelVertexElements,
                                                   int(std::size(kModelVertexElements)), vertices.data()))
    return false;
  auto indexBuffer = common::CRef<IIndexBuffer>::Adopt(graph.CreateIndexBuffer());
  if (!indexBuffer || !indexBuffer->CreateStatic(indexCount, false, indices.data())) return false;
  m_vertexBuffer = std::move(vertexBuffer);
  m_indexBuffer = std::move(indexBuffer);
  m_vertexCount = vertexCount;
  m_indexCount = indexCount;
  m_created = true;
  return true;
}

void CShadowSphere::SetTransform(const models::CSphereVolume& sphere)
{
  m_sphere = sphere;
  // Starts from identity, so nothing of the previous placement remains. With radius 2 and centre
  // (1, 0, 5), the unit point (0, 1, 0) lands on (1, 2, 5).
  m_world = math3d::SMatrix();
  m_world.m[0][0] = m_world.m[1][1] = m_world.m[2][2] = sphere.radius;
  m_world.m[3][0] = sphere.x;
  m_world.m[3][1] = sphere.y;
  m_world.m[3][2] = sphere.z;
}

bool CShadowSphere::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  // Other passes and a sphere without buffers count as success, so the marker cannot fail a frame
  // it takes no part in.
  if (pass != renderer::kPassTransparent || !m_created || !m_vertexBuffer || !m_indexBuffer) return true;
  if (!renderer || !graph) return false;
  renderer::CDrawParam param;
  param.SetWorldMatrix(m_world);
  param.alpha = kShadowSphereAlpha;
  graph->SetBlendMode(1);
  graph->SetDepthEnable(true);
  // The depth test still lets nearer geometry cover the sphere, but the sphere itself leaves no
  // depth behind.
  graph->SetDepthWrite(false);
  // The chain stops at the first failure, so nothing is drawn without a shader or with an unbound
  // buffer.
  return renderer->ApplyShader(param) && m_indexBuffer->Bind() && m_vertexBuffer->Bind() &&
         m_vertexBuffer->DrawIndexedTriangles(0, m_vertexCount, 0, 0, m_indexCount / 3);
}

}  // namespace engine3d::drawables
