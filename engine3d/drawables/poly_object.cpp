#include "engine3d/drawables/poly_object.h"

#include <vector>

#include "engine3d/models/poly_data.h"

namespace engine3d::drawables {

bool CPolyObject::Create(models::CPolyData* model, bool computeBounds, renderer::CSurfaceTextureManager* textures,
                         renderer::ISurfaceTextureDevice* textureDevice)
{
  Clear();
  if (!model) return false;
  m_textureDevice = textureDevice;
  // A failed build leaves the object empty: its meshes would point into a model it holds
  // no reference to.
  if (!m_lists.Create(*model, textures, false, computeBounds)) return false;
  m_model = common::CRef<models::CPolyData>::Share(model);
  return true;
}

void CPolyObject::Clear()
{
  m_indexBuffer.Reset();
  m_vertexBuffer.Reset();
  m_lists.Clear();  // before the model: the meshes point into it
  m_model.Reset();
  m_sphere = {};
  ready = false;
}

bool CPolyObject::CreateVertexBuffer(IGraphEngine& graph)
{
  const auto& corners = m_lists.meshes.GetWriteVertices();
  const size_t n = corners.GetCount();
  if (n < 1 || !m_model) return true;
  std::vector<uint8_t> block(n * models::model_vertex::kSize);
  corners.WriteBuffer(block.data(), *m_model.Get(), m_lists.usesSecondUV, m_lists.usesNormalMaps,
                      m_lists.usesTwoMaterials, false);
  m_vertexBuffer.Reset();
  auto buffer = common::CRef<IVertexBuffer>::Adopt(graph.CreateVertexBuffer());
  if (!buffer) return false;
  if (!buffer->CreateStatic(int(n), kModelVertexElements, int(std::size(kModelVertexElements)), block.data()))
    return false;
  m_vertexBuffer = std::move(buffer);
  return true;
}

bool CPolyObject::CreateIndexBuffer(IGraphEngine& graph)
{
  const int32_t count = m_lists.meshes.GetIndexCount();
  if (count < 1) return true;
  const bool indices32 = m_lists.meshes.GetWriteVertices().GetCount() >= 65536;
  std::vector<uint32_t> indices;
  std::vector<uint16_t> indices16;
  const void* data = nullptr;
  if (indices32) {
    indices.resize(static_cast<size_t>(count));
    m_lists.meshes.WriteIndices32(indices.data());
    data = indices.data();
  } else {
    indices16.resize(static_cast<size_t>(count));
    m_lists.meshes.WriteIndices16(indices16.data());
    data = indices16.data();
  }
  m_indexBuffer.Reset();
  auto buffer = common::CRef<IIndexBuffer>::Adopt(graph.CreateIndexBuffer());
  if (!buffer || !buffer->CreateStatic(count, indices32, data)) return false;
  m_indexBuffer = std::move(buffer);
  return true;
}

bool CPolyObject::HasDrawableBuffers() const
{
  return m_vertexBuffer && m_vertexBuffer->IsCreated() && m_vertexBuffer->IsFilled();
}

bool CPolyObject::Update(const math3d::SMatrix& a, const math3d::SMatrix& b, float elapsedMs, float extraShadowRadius,
                         int32_t shadowMode)
{
  if (!ready || !m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i) m_lists.meshes.Get(i).UpdateUVScroll(elapsedMs);

  const math3d::SMatrix scaling(scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1);
  const math3d::SMatrix translation(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, position.x, position.y, position.z, 1);
  m_world = MatrixProduct(MatrixProduct(MatrixProduct(baseMatrix, scaling), orientation), translation);
  const math3d::SMatrix worldView = MatrixProduct(m_world, a);
  m_worldViewProjection = MatrixProduct(worldView, b);

  const float z = position.x * a.m[0][2] + position.y * a.m[1][2] + position.z * a.m[2][2] + a.m[3][2];
  const float w = position.x * a.m[0][3] + position.y * a.m[1][3] + position.z * a.m[2][3] + a.m[3][3];
  m_depth = (w != 1.0f && w != 0.0f) ? z / w : z;
  m_lists.meshes.ComputeDepths(worldView);

  m_sphere = {};
  if (castsShadow) {
    m_sphere.x = m_world.m[3][0];
    m_sphere.y = m_world.m[3][1];
    m_sphere.z = m_world.m[3][2];
    const float s = scale.x * baseMatrix.m[0][0];
    m_sphere.radius =
        shadowMode >= 3 && m_model ? (m_model->GetRadius() + extraShadowRadius) * s : roundShadowRadius * s;
  }
  return true;
}

void CPolyObject::ApplyDrawOptions(bool transparentDepth)
{
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i) {
    CMesh& mesh = m_lists.meshes.Get(i);
    for (int c = 0; c < 4; ++c) mesh.mulColor[c] = mulColor[c], mesh.addColor[c] = addColor[c];
    mesh.alpha = alpha;
    mesh.textureFrame = 0;
  }
  CMesh::SDrawOptions options;
  options.normalMapping = m_lists.usesNormalMaps;
  options.shadowReceiving = receivesShadows;
  options.edge = edge;
  options.world = &m_world;
  options.second = &m_worldViewProjection;
  options.indices = m_indexBuffer.Get();
  options.vertices = m_vertexBuffer.Get();
  options.transparentDepth = transparentDepth;
  m_lists.meshes.SetDrawOptions(options);
}

bool CPolyObject::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  if (pass > renderer::kPassAdditive || !ready || !m_lists.materials.IsLoaded(m_textureDevice) ||
      !HasDrawableBuffers() || !m_lists.meshes.IsDrawnInPass(pass))
    return true;
  if (!graph || !m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
  if (pass == renderer::kPassTransparent || pass == renderer::kPassAdditive) {
    graph->SetColorWriteEnable(false);
    bool primed = true;
    for (size_t i = 0; primed && i < m_lists.meshes.GetSize(); ++i)
      primed = m_lists.meshes.Get(i).Draw(renderer::kPassDepthPrime, renderer, graph);
    graph->SetColorWriteEnable(true);
    if (!primed) return false;
  }
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i)
    if (!m_lists.meshes.Get(i).Draw(pass, renderer, graph)) return false;
  return true;
}

bool CPolyObject::IsTransparent() const { return m_lists.IsTransparent(); }

uint32_t CPolyObject::GetSortKey(int32_t which) const { return m_lists.GetSortKey(which); }

bool CPolyObject::DrawShadowCaster(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph, int32_t shadowMode)
{
  if (!ready || !m_lists.materials.IsLoaded(m_textureDevice) || !HasDrawableBuffers() || !castsShadow ||
      !m_lists.meshes.HasOpaqueShadowCaster())
    return true;
  graph.SetDepthEnable(true);
  graph.SetDepthWrite(true);
  graph.SetBlendMode(0);
  if (shadowMode >= 3) {
    if (!m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
    for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i)
      if (!m_lists.meshes.Get(i).DrawShadowMap(shadowMap, graph)) return false;
    return true;
  }
  const float r = roundShadowRadius;
  if (!(r > 0.0f)) return true;
  math3d::SMatrix disc = m_world;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) disc.m[row][col] *= r;
  return shadowMap.DrawRoundShadow(disc);
}

}  // namespace engine3d::drawables
