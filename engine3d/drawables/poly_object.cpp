/*
 * Builds the static buffers of an unskinned model, updates its matrices and shadow sphere each
 * frame, and draws it by pass or as a shadow caster. Create fills the lists that both buffer
 * functions read, so it comes first. Update then computes the matrices that the draw options point
 * to and that the round shadow starts from. Calls that find nothing to draw return true, so false
 * is left for real failures.
 */
#include "engine3d/drawables/poly_object.h"

#include <vector>

#include "engine3d/models/poly_data.h"

namespace engine3d::drawables {

bool CPolyObject::Create(models::CPolyData* model, bool computeBounds, renderer::CSurfaceTextureManager* textures,
                         renderer::ISurfaceTextureDevice* textureDevice)
{
  Clear();
  return BuildLists(model, textures, textureDevice, false, computeBounds);
}

void CPolyObject::Clear()
{
  ReleaseModel();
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
  // The old buffer goes before the new one is made, and the new one is stored only once filled, so
  // a failure leaves the object with no buffer, not a half-made one.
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
  // Counts up to 65,535 corners have a highest index of 65,534, which fits in 16 bits. From 65,536
  // corners on the indices are written as 32-bit.
  const bool indices32 = m_lists.meshes.GetWriteVertices().GetCount() >= 65536;
  std::vector<uint32_t> indices;
  std::vector<uint16_t> indices16;
  const void* data = nullptr;
  if (indices32) {
    indices.resize(static_cast<size_t>(count));
    m_lists.meshes.WriteIndices32(indices.data());
    // Both vectors live outside the branches because this pointer must stay valid until
    // CreateStatic has read the data.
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

bool CPolyObject::Update(const math3d::SMatrix& a, const math3d::SMatrix& b, float elapsedMs, float extraShadowRadius,
                         int32_t shadowMode)
{
  // Before the buffers are ready the matrices, depth and sphere keep their previous values.
  if (!ready || !m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i) m_lists.meshes.Get(i).UpdateUVScroll(elapsedMs);

  m_world = ComputeWorldMatrix();
  const math3d::SMatrix worldView = MatrixProduct(m_world, a);
  m_worldViewProjection = MatrixProduct(worldView, b);

  m_depth = ViewDepth(a);
  m_lists.meshes.ComputeDepths(worldView);

  // Resetting first leaves an empty sphere whenever the object casts no shadow.
  m_sphere = {};
  if (castsShadow) {
    m_sphere.x = m_world.m[3][0];
    m_sphere.y = m_world.m[3][1];
    m_sphere.z = m_world.m[3][2];
    const float s = scale.x * baseMatrix.m[0][0];
    // With s = 2, a model radius of 3 and an extra radius of 0.5 give 7 in shadow mode 3, while a
    // round shadow radius of 0.5 gives 1 in the lower modes.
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
    // A static model has no motion to choose a frame, so the first texture is used.
    mesh.textureFrame = 0;
  }
  CMesh::SDrawOptions options = MeshDrawOptions();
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
    // Blended passes first draw every mesh in the depth-prime pass with colour writes off, so this
    // step leaves the picture's colours untouched.
    graph->SetColorWriteEnable(false);
    bool primed = true;
    for (size_t i = 0; primed && i < m_lists.meshes.GetSize(); ++i)
      primed = m_lists.meshes.Get(i).Draw(renderer::kPassDepthPrime, renderer, graph);
    // Colour writes come back on before the result is checked, otherwise a failed mesh would leave
    // them off for whatever is drawn next.
    graph->SetColorWriteEnable(true);
    if (!primed) return false;
  }
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i)
    if (!m_lists.meshes.Get(i).Draw(pass, renderer, graph)) return false;
  return true;
}

bool CPolyObject::DrawShadowCaster(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph, int32_t shadowMode)
{
  if (!BeginShadowCaster(ready, graph)) return true;
  if (shadowMode >= 3) return DrawMeshShadows(shadowMap, graph);
  const float r = roundShadowRadius;
  // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
  if (!(r > 0.0f)) return true;
  math3d::SMatrix disc = m_world;
  // Only the first three rows are scaled. Row 3 holds the translation, so the disc shrinks or
  // grows about the object's position without moving.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) disc.m[row][col] *= r;
  return shadowMap.DrawRoundShadow(disc);
}

}  // namespace engine3d::drawables
