/*
 * Carries the work shared by model instances: building and releasing their lists, composing the
 * world matrix, and preparing draw options and shadow drawing. The options point at this object's
 * own matrices and buffers, so they follow later changes to the matrices but must be set again
 * after a buffer is replaced.
 */
#include "engine3d/drawables/model_drawable.h"

namespace engine3d::drawables {

math3d::SMatrix CModelDrawable::ComputeWorldMatrix() const
{
  const math3d::SMatrix scaling(scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1);
  const math3d::SMatrix translation(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1);
  // With row vectors the leftmost matrix acts first, so the position is neither scaled nor
  // rotated: with identity base and orientation, scale 2 and position 5 take x = 1 to 7.
  return MatrixProduct(MatrixProduct(MatrixProduct(baseMatrix, scaling), orientation), translation);
}

bool CModelDrawable::BuildLists(models::CPolyData* model, renderer::CSurfaceTextureManager* textures,
                                renderer::ISurfaceTextureDevice* textureDevice, bool skinned, bool computeBounds)
{
  if (!model) return false;
  m_textureDevice = textureDevice;
  if (!m_lists.Create(*model, textures, skinned, computeBounds)) return false;
  // The reference is taken only after the lists are built, so a failed build has none to give
  // back.
  m_model = common::CRef<models::CPolyData>::Share(model);
  return true;
}

void CModelDrawable::ReleaseModel()
{
  m_indexBuffer.Reset();
  m_vertexBuffer.Reset();
  m_lists.Clear();
  m_model.Reset();
}

bool CModelDrawable::HasDrawableBuffers() const
{
  return m_vertexBuffer && m_vertexBuffer->IsCreated() && m_vertexBuffer->IsFilled();
}

CMesh::SDrawOptions CModelDrawable::MeshDrawOptions() const
{
  CMesh::SDrawOptions options;
  options.normalMapping = m_lists.usesNormalMaps;
  options.shadowReceiving = receivesShadows;
  options.edge = edge;
  options.world = &m_world;
  options.second = &m_worldViewProjection;
  options.indices = m_indexBuffer.Get();
  options.vertices = m_vertexBuffer.Get();
  return options;
}

float CModelDrawable::ViewDepth(const math3d::SMatrix& a) const
{
  const float z = position.x * a.m[0][2] + position.y * a.m[1][2] + position.z * a.m[2][2] + a.m[3][2];
  const float w = position.x * a.m[0][3] + position.y * a.m[1][3] + position.z * a.m[2][3] + a.m[3][3];
  // For example z = 6 with w = 2 gives depth 3, while w = 0 returns z as it is and avoids a
  // division by zero.
  return (w != 1.0f && w != 0.0f) ? z / w : z;
}

bool CModelDrawable::BeginShadowCaster(bool ready, IGraphEngine& graph) const
{
  if (!ready || !m_lists.materials.IsLoaded(m_textureDevice) || !HasDrawableBuffers() || !castsShadow ||
      !m_lists.meshes.HasOpaqueShadowCaster())
    return false;
  graph.SetDepthEnable(true);
  graph.SetDepthWrite(true);
  graph.SetBlendMode(0);
  return true;
}

bool CModelDrawable::DrawMeshShadows(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph)
{
  // The vertex buffer is not tested for null here, so BeginShadowCaster must have returned true
  // first.
  if (!m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i)
    if (!m_lists.meshes.Get(i).DrawShadowMap(shadowMap, graph)) return false;
  return true;
}

}  // namespace engine3d::drawables
