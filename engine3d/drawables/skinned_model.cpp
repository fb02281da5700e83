/*
 * Animates and draws a model whose meshes follow a set of bones. Create builds the materials and
 * meshes, CreateBuffers uploads them and marks the object ready, and Update turns each frame's
 * bones into skinning matrices, depths and a shadow sphere. Draw and DrawShadowCaster then read
 * that state, so Update comes before them in a frame.
 */
#include "engine3d/drawables/skinned_model.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "engine3d/models/poly_data.h"

namespace engine3d::drawables {

bool CMotionObject::Create(models::CPolyData* model, bool debugNormals, renderer::CSurfaceTextureManager* textures,
                           renderer::ISurfaceTextureDevice* textureDevice)
{
  // Everything old goes first, so a failed build leaves an empty object that is not ready. Success
  // does not make it ready either: that takes CreateBuffers.
  Clear();
  if (!BuildLists(model, textures, textureDevice, true, false)) return false;
  m_shadowBone = model->FindRootBone();
  m_skinning.Reset(model->GetBones().size());
  m_debugNormals = debugNormals;
  return true;
}

void CMotionObject::Clear()
{
  m_ready = false;
  m_debugNormalLines.Release();
  ReleaseModel();
  m_skinning.Reset(0);
  m_shadowBone = -1;
  m_shadowBonePosition = {};
  m_shadowSphere = {};
  m_debugNormals = false;
}

bool CMotionObject::CreateBuffers(IGraphEngine& graph)
{
  // Cleared up front and set only at the end, so after a failure partway Update and Draw skip the
  // object.
  m_ready = false;
  m_vertexBuffer.Reset();
  m_indexBuffer.Reset();
  const auto& corners = m_lists.meshes.GetWriteVertices();
  const size_t n = corners.GetCount();
  // A model without corners or indices gets no buffer for them, and the call can still succeed.
  if (n >= 1 && m_model) {
    std::vector<uint8_t> block(n * models::model_vertex::kSize);
    corners.WriteBuffer(block.data(), *m_model.Get(), m_lists.usesSecondUV, m_lists.usesNormalMaps, false, true);
    auto buffer = common::CRef<IVertexBuffer>::Adopt(graph.CreateVertexBuffer());
    if (!buffer ||
        !buffer->CreateStatic(int(n), kModelVertexElements, int(std::size(kModelVertexElements)), block.data()))
      return false;
    m_vertexBuffer = std::move(buffer);
  }
  const int32_t count = m_lists.meshes.GetIndexCount();
  if (count >= 1) {
    // One index buffer holds every mesh: from 65,536 distinct corners the low 16 bits
    // would draw the wrong triangles, so the indices widen.
    const bool indices32 = n >= 65536;
    std::vector<uint32_t> wide;
    std::vector<uint16_t> narrow;
    const void* data = nullptr;
    if (indices32) {
      wide.resize(size_t(count));
      m_lists.meshes.WriteIndices32(wide.data());
      data = wide.data();
    } else {
      narrow.resize(size_t(count));
      m_lists.meshes.WriteIndices16(narrow.data());
      data = narrow.data();
    }
    auto buffer = common::CRef<IIndexBuffer>::Adopt(graph.CreateIndexBuffer());
    if (!buffer || !buffer->CreateStatic(count, indices32, data)) return false;
    m_indexBuffer = std::move(buffer);
  }
  if (m_debugNormals && m_model) {
    const size_t lines = m_model->GetRenderVertices().size();
    // Each line takes two vertices; the limit keeps `lines * 2` within int32_t.
    if (lines > size_t(INT32_MAX / 2) || !m_debugNormalLines.Create(int32_t(lines * 2), graph)) return false;
  }
  SetMeshOptions();
  m_ready = true;
  return true;
}

void CMotionObject::SetMeshOptions()
{
  CMesh::SDrawOptions options = MeshDrawOptions();
  // The meshes keep a pointer to this member, not a copy, so the matrices made in Update reach
  // them directly and the object must not move while they draw.
  options.matrices = &m_skinning;
  m_lists.meshes.SetDrawOptions(options);
}

bool CMotionObject::Update(const std::vector<math3d::SMatrix>& bones, const math3d::SMatrix& view,
                           const math3d::SMatrix& projection, float elapsedMs, float shadowBoneRadius,
                           int32_t shadowMode)
{
  if (!m_ready || !m_vertexBuffer || !m_vertexBuffer->IsCreated()) return true;
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i) m_lists.meshes.Get(i).UpdateUVScroll(elapsedMs);

  // With a different bone count the matrices of the last matching frame stay in use. If only the
  // offsets do not match, the model is drawn with identity matrices.
  if (bones.size() == size_t(m_skinning.GetCount())) {
    if (m_boneOffsets.size() == bones.size())
      m_skinning.SetProducts(m_boneOffsets, bones);
    else
      m_skinning.SetIdentity();
    // Once per frame: every pass and the shadow caster draw from these entries.
    m_skinning.MakeEntries();
    if (m_debugNormals && m_model && !m_debugNormalLines.Write(m_skinning.Matrices(), *m_model.Get())) return false;
  }

  // Row vectors make the products read left to right: model to world, then view, then projection.
  m_world = ComputeWorldMatrix();
  m_worldViewProjection = MatrixProduct(MatrixProduct(m_world, view), projection);

  m_depth = ViewDepth(view);
  // The projection is left out, so w stays 1 for ordinary world and view matrices and the depth is
  // the plain view-space z.
  m_lists.meshes.ComputeDepths(MatrixProduct(m_world, view));

  m_shadowBonePosition = {};
  // The index is -1 until a root bone is set, and this frame may bring fewer bones; either way the
  // position stays at the origin.
  if (m_shadowBone >= 0 && size_t(m_shadowBone) < bones.size()) {
    const math3d::SMatrix& b = bones[size_t(m_shadowBone)];
    m_shadowBonePosition = {b.m[3][0], b.m[3][1], b.m[3][2]};
  }

  m_shadowSphere = {};
  if (castsShadow) {
    // Modes above 2 use the sphere round all bones, the others one round-shadow sphere resting on
    // the model's ground plane: its centre is raised by its own radius. A base scale of 2, radius
    // 3 and scale.x 0.5 give radius 3.
    if (shadowMode > 2) {
      m_shadowSphere = ComputeBoundingSphere(shadowBoneRadius, bones);
    } else {
      math3d::S3D centre;
      math3d::TransformCoord({m_shadowBonePosition.x, roundShadowRadius, m_shadowBonePosition.z}, m_world, centre);
      m_shadowSphere = {centre.x, centre.y, centre.z, baseMatrix.m[0][0] * roundShadowRadius * scale.x};
    }
  }
  SetMeshOptions();
  return true;
}

// Only bone origins are measured, and shadowBoneRadius adds the margin for the surface around
// them. Bones at x -1 and 3 on one axis give centre 1 and half 2; with a margin of 0.5 and a total
// scale of 2 the radius is 3.
models::CSphereVolume CMotionObject::ComputeBoundingSphere(float shadowBoneRadius,
                                                           const std::vector<math3d::SMatrix>& bones) const
{
  const float widen = baseMatrix.m[0][0] * scale.x;
  // Without bones the model's own radius stands in, centred on the world position. A w of 0 is
  // replaced by 1 to avoid dividing by zero.
  if (bones.empty()) {
    const float w = m_world.m[3][3];
    const float d = (w != 0.0f && w != 1.0f) ? w : 1.0f;
    const float radius = m_model ? m_model->GetRadius() : 0.0f;
    return {m_world.m[3][0] / d, m_world.m[3][1] / d, m_world.m[3][2] / d, (radius + shadowBoneRadius) * widen};
  }
  // Low and high start inverted, so the first bone sets both.
  math3d::S3D low{FLT_MAX, FLT_MAX, FLT_MAX};
  math3d::S3D high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
  for (const auto& bone : bones) {
    const math3d::SMatrix m = MatrixProduct(bone, m_world);
    low = {std::min(low.x, m.m[3][0]), std::min(low.y, m.m[3][1]), std::min(low.z, m.m[3][2])};
    high = {std::max(high.x, m.m[3][0]), std::max(high.y, m.m[3][1]), std::max(high.z, m.m[3][2])};
  }
  const float half = 0.5f * math3d::Distance(low, high);
  return {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f, half + widen * shadowBoneRadius};
}

bool CMotionObject::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  // A model that is still loading its textures is skipped with success, so it simply appears in a
  // later frame.
  if (pass > renderer::kPassAdditive || !m_ready || !m_lists.materials.IsLoaded(m_textureDevice) ||
      !HasDrawableBuffers() || !m_lists.meshes.IsDrawnInPass(pass))
    return true;
  if (!graph) return false;
  graph->SetBlendMode(0);
  if (!m_indexBuffer || !m_indexBuffer->Bind() || !m_vertexBuffer->Bind()) return false;
  for (size_t i = 0; i < m_lists.meshes.GetSize(); ++i)
    if (!m_lists.meshes.Get(i).Draw(pass, renderer, graph)) return false;
  // The normals are drawn once per frame, after the solid meshes of the opaque pass.
  if (pass == renderer::kPassOpaque && m_debugNormals)
    return renderer && m_debugNormalLines.Draw(*renderer, *graph, m_world);
  return true;
}

bool CMotionObject::DrawShadowCaster(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph, int32_t shadowMode)
{
  if (!BeginShadowCaster(m_ready, graph)) return true;
  if (shadowMode > 2) return DrawMeshShadows(shadowMap, graph);
  const float r = roundShadowRadius;
  // scale(r) x translation(shadow bone x, r, shadow bone z)
  const math3d::SMatrix place(r, 0, 0, 0, 0, r, 0, 0, 0, 0, r, 0, m_shadowBonePosition.x, r, m_shadowBonePosition.z, 1);
  // `place` acts in model space before the world matrix, which puts the round shadow on the same
  // centre as the sphere from Update.
  return shadowMap.DrawRoundShadow(MatrixProduct(place, m_world));
}

}  // namespace engine3d::drawables
