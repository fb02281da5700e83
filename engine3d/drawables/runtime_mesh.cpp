/*
 * Turns render-model meshes into drawables and draws them pass by pass. CMeshList::Create picks
 * materials, hands each mesh its faces and a start in one shared index range, then gathers all
 * corners into one vertex list; the index writers walk the meshes in that same order, so the
 * starts stay valid. Each frame the owner sets colours, options, UV scroll and depths, and
 * CMesh::Draw filters by pass and fills a CDrawParam before drawing. Materials, source meshes,
 * buffers and matrices are held as plain pointers and have to outlive their use here.
 */
#include "engine3d/drawables/runtime_mesh.h"

#include <cmath>

#include "engine3d/data/error_reporter.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/renderer/renderer.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace engine3d::drawables {
namespace {

// Used only for sprite meshes in the passes that do not blend; Draw switches the test on with it
// and off again afterwards.
constexpr int32_t kAlphaTestReference = 192;

// Any alpha other than exactly 1 counts, so fading a solid mesh to 0.5 moves it out of the opaque
// pass and into a blended one without touching the source mesh.
bool IsMeshTransparent(const models::CPolyMesh* source, float alpha)
{
  return (source && source->alphaBlending) || alpha != 1.0f;
}

void SetColour(float (&out)[4], const float (&in)[4])
{
  for (int i = 0; i < 4; ++i) out[i] = in[i];
}

}  // namespace

// Works in two steps: first the multi-material's slot, then, for a thirdUV mesh, a pair from a
// container. With sub-materials A and B and subMaterial 5, the first step falls back to A; with
// thirdUV set, the second step then gives A as material and B as second, whatever slot was picked.
void ChooseMeshMaterials(const CMaterialList& materials, const models::CPolyMesh& mesh, CMaterial*& material,
                         CMaterial*& second)
{
  // The looked-up material is kept apart, because the second step may need it as the container
  // after `material` has moved on to one of its sub-materials.
  CMaterial* const stored = materials.Find(mesh.material);
  material = stored;
  second = nullptr;
  if (material && material->IsMultiMaterial() && !material->GetSubMaterials().empty()) {
    const auto& subs = material->GetSubMaterials();
    if (mesh.subMaterial >= 0 && size_t(mesh.subMaterial) < subs.size() && subs[size_t(mesh.subMaterial)]) {
      material = subs[size_t(mesh.subMaterial)].get();
    } else if (subs.front()) {
      // When the first slot is empty too, the multi-material itself stays selected.
      material = subs.front().get();
    }
  }
  if (!mesh.thirdUV || !material) return;
  CMaterial* container = nullptr;
  // A plain material, picked from a slot or looked up directly, has its pair in the looked-up
  // material; one that is still a multi-material is its own container.
  if (!material->IsMultiMaterial()) {
    container = stored;
  } else if (!material->GetSubMaterials().empty()) {
    container = material;
  } else {
    return;  // a multi-material without sub-materials stays, without second material
  }
  if (!container) return;
  const auto& subs = container->GetSubMaterials();
  // A thirdUV mesh whose container has no sub-materials ends up with no material, which
  // CMeshList::Create reports as a failure.
  if (subs.empty()) {
    material = nullptr;
    return;
  }
  // One sub-material is enough: the second then stays null and Draw leaves the second texture
  // unset.
  if (subs.size() >= 2) second = subs[1].get();
  material = subs[0].get();
}

// For a transparent mesh the normal and additive passes exclude each other through blendMode, so
// it is blended once. The depth-prime pass takes both kinds, but only when transparentDepth is on.
// At alpha 0 a mesh is still transparent, so the solid passes refuse it as well as the blended
// ones.
bool MeshPassFilter(int32_t pass, bool transparent, float alpha, const models::CPolyMesh* source, bool edgeEnable,
                    bool transparentDepth)
{
  const bool additive = source && source->blendMode == 1;
  switch (pass) {
    case renderer::kPassOpaque:
    case renderer::kPassDepthMap: return !transparent;
    case renderer::kPassEdge: return edgeEnable && !transparent;
    case renderer::kPassDepthPrime: return transparent && alpha > 0.0f && transparentDepth;
    case renderer::kPassTransparent: return transparent && alpha > 0.0f && !additive;
    case renderer::kPassAdditive: return transparent && alpha > 0.0f && additive;
    case renderer::kPassOverlay: return false;
    default: return !transparent;
  }
}

// Keeps the fraction and counts negative values back from 1: 2.25 gives 0.25, and -1.25 gives 1 -
// (-1 + 1.25) = 0.75. A tiny negative value can round to exactly 1, which the last line also turns
// into 0.
float WrapUVOffset(float offset)
{
  if (offset >= 1.0f) offset -= std::trunc(offset);
  if (offset < 0.0f) offset = 1.0f - (std::trunc(offset) - offset);
  return offset >= 1.0f ? 0.0f : offset;  // a whole negative offset lands on 1
}

// ---- CMesh ----

bool CMesh::Create(CMaterial* material, CMaterial* secondMaterial, std::vector<CFace> faces, int32_t firstIndex,
                   const models::CPolyData& model, bool skinned, const models::CPolyMesh* source)
{
  // Old faces, scroll and bounds are dropped before the arguments are checked, so a failed call
  // does not leave the previous triangles in place.
  m_pack.Clear();
  m_uvOffset[0] = m_uvOffset[1] = 0;
  m_boundsValid = false;
  if (!material || !source) return false;
  // Source and material are stored together, after the null check, so a mesh with a source also
  // has a material; Draw relies on this when it uses m_material without a test.
  m_source = source;
  m_name = source->name;
  m_material = material;
  m_secondMaterial = secondMaterial;
  m_secondUV = source->secondUV;
  m_twoMaterials = source->thirdUV;
  m_normalMap = material->HasNormalMap();
  m_skinned = skinned;
  m_pack.SetFaces(std::move(faces));
  m_pack.AddBones(source->bones);
  // The bones go in first, then the matrix index list, and the face indices last, since each step
  // builds on the one before. Unskinned meshes skip this and draw with the world matrix alone.
  if (skinned) {
    m_pack.BuildMatrixIndexList();
    if (!m_pack.BuildFaceMatrixIndices(model))
      return data::Report3DError(common::SJIS("フェイスパックの作成に失敗しました"));
  }
  // Position of this mesh's first index within the index buffer shared by the whole list.
  m_pack.SetFirstIndex(firstIndex);
  return true;
}

bool CMesh::IsTransparent() const { return IsMeshTransparent(m_source, alpha); }

// `which` 0 gives the light map's key, any other value that of the current frame's texture. A
// missing material or texture gives 0, so such meshes sort together.
uint32_t CMesh::GetSortKey(int32_t which) const
{
  if (!m_material) return 0;
  const renderer::CSurfaceTexture* texture = which != 0 ? m_material->GetTexture(textureFrame) : m_material->GetLightMap();
  return texture ? texture->GetSortKey() : 0;
}

bool CMesh::PassFilter(int32_t pass) const
{
  return MeshPassFilter(pass, IsTransparent(), alpha, m_source, options.edge, options.transparentDepth);
}

bool CMesh::IsDrawnInPass(int32_t pass) const
{
  if (m_pack.GetFaces().empty() || !m_source) return false;
  if (!m_material) return true;
  return PassFilter(pass) && !m_source->collision;
}

// Alpha has to be exactly 1, so a mesh drops out of the mesh shadow as soon as it starts to fade,
// even at 0.99.
bool CMesh::IsOpaqueShadowCaster() const
{
  return !m_pack.GetFaces().empty() && m_source && m_source->castsShadows && !m_source->alphaBlending &&
         alpha == 1.0f;
}

void CMesh::UpdateUVScroll(float elapsedMs)
{
  if (!m_source) return;
  for (int i = 0; i < 2; ++i) {
    const float speed = m_source->uvScroll[i];
    // The speed is in UV units per second and the time in milliseconds: speed 0.5 over 16 ms adds
    // 0.008.
    if (speed != 0.0f) m_uvOffset[i] += elapsedMs * speed * 0.001f;
    // Wrapped even at speed 0, because SetUVOffset can store a value outside the range.
    m_uvOffset[i] = WrapUVOffset(m_uvOffset[i]);
  }
}

bool CMesh::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  // Not taking part counts as success; false is kept for real failures, on which
  // CMotionObject::Draw abandons its remaining meshes.
  if (!IsDrawnInPass(pass)) return true;
  renderer::CDrawParam param;
  if (pass == renderer::kPassDepthMap) param.depthMapPass = true;
  if (!options.vertices || !options.indices || !graph || !renderer) return false;
  if (!options.indices->Bind() || !options.vertices->Bind()) return false;

  const bool colourPass =
      pass == renderer::kPassOpaque || pass == renderer::kPassTransparent || pass == renderer::kPassAdditive;
  // The light and normal maps depend on the base texture: without a device texture for this frame
  // none of them is set. The depth and edge passes get the base texture only.
  if (ITexture* texture = m_material->GetDeviceTexture(textureFrame)) {
    param.texture = texture;
    if (colourPass) {
      const auto* light = m_material->GetLightMap();
      param.lightMap = light ? light->texture : nullptr;
      if (m_normalMap) {
        const auto* normal = m_material->GetNormalMap();
        param.normalMap = normal ? normal->texture : nullptr;
      }
      if (m_secondMaterial) {
        param.secondTexture = m_secondMaterial->GetDeviceTexture(textureFrame);
        const auto* normal = m_secondMaterial->GetNormalMap();
        param.secondNormalMap = normal ? normal->texture : nullptr;
      }
    }
  }
  if (colourPass) {
    SetColour(param.mulColor, mulColor);
    SetColour(param.addColor, addColor);
  }
  // Only the blended passes below replace this with the mesh's alpha, so depth-prime draws a faded
  // mesh at full alpha.
  param.alpha = 1.0f;
  param.shaderValue = shaderValue;

  bool alphaTest = false;
  if (pass == renderer::kPassTransparent || pass == renderer::kPassAdditive) {
    // Source blend mode 1 selects device mode 3, the additive pass's mode; every other source mode
    // uses device mode 1.
    graph->SetBlendMode(m_source->blendMode == 1 ? 3 : 1);
    param.alpha = alpha;
  } else {
    graph->SetBlendMode(0);
    if (m_source->sprite && pass != renderer::kPassDepthMap) {
      graph->SetAlphaTest(1, kAlphaTestReference);
      alphaTest = true;
    }
  }
  graph->SetDepthEnable(true);
  // Blended meshes test depth but leave it unwritten, so they do not hide transparent surfaces
  // drawn after them. Depth-prime still writes when the source mesh allows it.
  graph->SetDepthWrite(m_source->depthWrite && pass != renderer::kPassTransparent &&
                       pass != renderer::kPassAdditive);

  if (options.world) param.SetWorldMatrix(*options.world);
  if (m_skinned && options.matrices) {
    param.skinning = true;
    param.matrixList = options.matrices;
  }
  param.skyDome = m_source->skyDome;
  param.normalMapping = m_normalMap && options.normalMapping;
  param.parallax[0] = m_source->parallaxScale;
  param.parallax[1] = m_source->reliefScale;
  SetColour(param.specular, m_source->specularColour);
  param.specularStrength = m_source->specularStrength;
  param.envMapping = m_source->environmentMapping;
  param.uvScroll[0] = m_uvOffset[0];
  param.uvScroll[1] = m_uvOffset[1];
  param.textureParam[0] = m_material->GetTextureParam()[0];
  param.textureParam[1] = m_material->GetTextureParam()[1];
  // The second scale is passed on only when the source mesh asks for two materials and a second
  // one was found.
  if (m_secondMaterial && m_twoMaterials) {
    param.secondTextureParam[0] = m_secondMaterial->GetTextureParam()[0];
    param.secondTextureParam[1] = m_secondMaterial->GetTextureParam()[1];
  }
  param.lighting = m_source->lighting && pass != renderer::kPassDepthPrime && pass != renderer::kPassDepthMap;
  param.shadowReceiver = options.shadowReceiving && m_source->shadowDrawing;
  param.edge = options.edge && m_source->depthWrite;

  // The shader needs this mesh's own index list, as the matrix list in the options is shared by
  // every mesh of the owner.
  if (param.skinning) param.matrixIndexList = &m_pack.GetMatrixIndexList();
  const bool drawn = renderer->ApplyShader(param) && m_pack.DrawTriangles(*options.vertices);
  // Runs after a failed draw too, so the next mesh does not inherit the sprite's alpha test.
  if (alphaTest) graph->SetAlphaTest(0, 0);
  return drawn;
}

// Makes no Bind call of its own, unlike Draw, so the shared index buffer has to be bound by the
// caller. A missing world matrix is replaced by identity.
bool CMesh::DrawShadowMap(renderer::IShadowCasterTarget& shadowMap, IGraphEngine& graph)
{
  if (!IsOpaqueShadowCaster()) return true;
  renderer::CDrawParam param;
  if (m_material) param.texture = m_material->GetDeviceTexture(textureFrame);
  const math3d::SMatrix identity;
  const bool drawn = options.vertices &&
                     shadowMap.SetupCasterShader(options.world ? *options.world : identity, m_skinned,
                                                 options.matrices, &m_pack.GetMatrixIndexList(), &param) &&
                     m_pack.DrawTriangles(*options.vertices);
  // The caster shader bypasses the renderer's ApplyShader, so the current shader and the alpha
  // test are reset on success and failure alike.
  graph.ResetCurrentShader();
  graph.SetAlphaTest(0, 0);
  return drawn;
}

// ---- CMeshList ----

void CMeshList::Clear()
{
  m_vertices.Clear();
  m_meshes.clear();
}

// A failure returns at once and leaves the meshes made so far in the list; the next Create or
// Clear removes them.
bool CMeshList::Create(const models::CPolyData& model, const CMaterialList& materials, bool skinned,
                       bool computeBounds)
{
  Clear();
  int32_t indexCounter = 0;
  for (const auto& source : model.GetMeshes()) {
    if (!source) return data::Report3DError(common::SJIS("メッシュの取得に失敗しました"));
    // Empty meshes are skipped, so a position in this list can differ from the mesh's position in
    // the model.
    if (source->faces.empty()) continue;
    std::vector<CFace> faces(source->faces.size());
    for (size_t f = 0; f < faces.size(); ++f)
      for (int c = 0; c < 3; ++c) faces[f].corners[c] = models::CWriteVertex(&source->faces[f].corners[c]);

    CMaterial* material = nullptr;
    CMaterial* second = nullptr;
    ChooseMeshMaterials(materials, *source, material, second);
    if (!material)
      return data::Report3DError(Format(common::SJIS("メッシュ【 %s 】にマテリアルが存在しません"), source->name));

    auto mesh = std::make_unique<CMesh>();
    if (!mesh->Create(material, second, std::move(faces), indexCounter, model, skinned, source.get()))
      return data::Report3DError(common::SJIS("メッシュの作成に失敗しました"));
    // Counted from the source because `faces` has been moved away. Meshes of 10 and 4 faces start
    // at indices 0 and 30, and the total is 42.
    indexCounter += int32_t(source->faces.size()) * 3;
    m_meshes.push_back(std::move(mesh));
  }
  if (computeBounds) ComputeBounds(model);
  WriteVertices();
  return true;
}

void CMeshList::ComputeBounds(const models::CPolyData& model)
{
  for (auto& mesh : m_meshes) {
    mesh->Bounds().Reset();
    mesh->Pack().ExtendBounds(model, mesh->Bounds());
    mesh->SetBoundsValid(true);
  }
}

// Uses a local box, so the stored bounds and their valid flag stay untouched. A box from -2 to 6
// on x gives centre 2.
void CMeshList::ComputeCentres(const models::CPolyData& model)
{
  for (auto& mesh : m_meshes) {
    CClipBox box;
    mesh->Pack().ExtendBounds(model, box);
    if (box.minX > box.maxX) box = CClipBox{0, 0, 0, 0, 0, 0};  // no corner with a position
    mesh->centre[0] = (box.minX + box.maxX) * 0.5f;
    mesh->centre[1] = (box.minY + box.maxY) * 0.5f;
    mesh->centre[2] = (box.minZ + box.maxZ) * 0.5f;
  }
}

// Vectors are rows here, with the translation in row 3. With an unrotated matrix that moves z by
// 10, a centre at z 2 gets depth 12. Needs ComputeCentres first, as the centres otherwise stay at
// the origin.
void CMeshList::ComputeDepths(const math3d::SMatrix& m)
{
  for (auto& mesh : m_meshes) {
    const float* c = mesh->centre;
    const float z = c[0] * m.m[0][2] + c[1] * m.m[1][2] + c[2] * m.m[2][2] + m.m[3][2];
    const float w = c[0] * m.m[0][3] + c[1] * m.m[1][3] + c[2] * m.m[2][3] + m.m[3][3];
    mesh->SetDepth(w != 0.0f ? z / w : z);
  }
}

// All meshes add to one list, which lets them share a single vertex buffer. The search data goes
// only after the last mesh has added its corners.
void CMeshList::WriteVertices()
{
  m_vertices.Clear();
  for (auto& mesh : m_meshes) mesh->Pack().WriteVertices(m_vertices);
  m_vertices.ClearSearch();
}

int32_t CMeshList::GetIndexCount() const
{
  int32_t count = 0;
  for (const auto& mesh : m_meshes) count += int32_t(mesh->Pack().GetFaces().size()) * 3;
  return count;
}

// Index 65536 would wrap to 0, so this form suits only lists of at most 65,536 corners. The order
// of meshes and faces has to match the running counter in Create.
void CMeshList::WriteIndices16(uint16_t* out) const
{
  for (const auto& mesh : m_meshes)
    for (const CFace& face : mesh->Pack().GetFaces())
      for (int32_t index : face.indices) *out++ = uint16_t(index & 0xFFFF);
}

void CMeshList::WriteIndices32(uint32_t* out) const
{
  for (const auto& mesh : m_meshes)
    for (const CFace& face : mesh->Pack().GetFaces())
      for (int32_t index : face.indices) *out++ = uint32_t(index);
}

bool CMeshList::HasOpaqueShadowCaster() const
{
  for (const auto& mesh : m_meshes)
    if (mesh->IsOpaqueShadowCaster()) return true;
  return false;
}

bool CMeshList::IsDrawnInPass(int32_t pass) const
{
  for (const auto& mesh : m_meshes)
    if (mesh->IsDrawnInPass(pass)) return true;
  return false;
}

// The list receives plain pointers while the meshes stay owned here, so Clear or a new Create
// leaves them dangling.
void CMeshList::CollectDrawable(renderer::CDrawInstanceList& list)
{
  for (auto& mesh : m_meshes)
    if (!mesh->Pack().GetFaces().empty()) list.Add(mesh.get());
}

// Replaces the whole set in each mesh, so a field left at its default in `options` is reset as
// well.
void CMeshList::SetDrawOptions(const CMesh::SDrawOptions& options)
{
  for (auto& mesh : m_meshes) mesh->options = options;
}

bool CMeshList::UsesSecondUV() const
{
  for (const auto& mesh : m_meshes)
    if (mesh->UsesSecondUV()) return true;
  return false;
}

bool CMeshList::UsesTwoMaterials() const
{
  for (const auto& mesh : m_meshes)
    if (mesh->UsesTwoMaterials()) return true;
  return false;
}

}  // namespace engine3d::drawables
