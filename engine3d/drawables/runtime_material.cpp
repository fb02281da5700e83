/*
 * Turns a model's materials into runtime ones that hold shared surface textures, and reports when
 * those textures are ready for drawing. Each source texture is resolved to its drawing surface,
 * and the manager supplies the shared texture for that surface. Materials may nest, so building,
 * the ready check and the normal map search all recurse into the sub-materials. Every texture
 * obtained from the manager is given back through Drop.
 */
#include "engine3d/drawables/runtime_material.h"

#include "engine3d/models/model_textures.h"
#include "engine3d/models/poly_data.h"

namespace engine3d::drawables {
namespace {

renderer::CSurfaceTexture* SurfaceTextureOf(const models::ModelTextureRef& texture,
                                            renderer::CSurfaceTextureManager& manager)
{
  ISurface* surface = texture ? DrawingSurfaceOf(*texture) : nullptr;
  return surface ? manager.Get(surface) : nullptr;
}

bool IsTextureReady(const renderer::CSurfaceTexture* texture, renderer::ISurfaceTextureDevice* device)
{
  // A texture that does not exist has nothing to wait for, so a material without a light map or
  // normal map can still count as loaded.
  if (!texture) return true;
  // Without a device to ask, having a device texture at all is the test.
  return device ? texture->IsReady(*device) : texture->texture != nullptr;
}

void Drop(renderer::CSurfaceTexture*& texture)
{
  if (texture) texture->Release();
  // Nulling the pointer keeps a second Clear from releasing the same reference twice.
  texture = nullptr;
}

}  // namespace

ISurface* DrawingSurfaceOf(const models::IModelTexture& texture)
{
  // Only these two kinds of texture have a drawing surface; any other kind gives null and ends up
  // as an empty texture entry.
  if (const auto* game = dynamic_cast<const models::CModelGameTexture*>(&texture))
    return game->GetTexture() ? game->GetTexture()->GetSurface() : nullptr;
  if (const auto* combined = dynamic_cast<const models::CCombinedTexture*>(&texture)) return combined->GetSurface();
  return nullptr;
}

void CMaterial::Clear()
{
  for (auto*& texture : m_textures) Drop(texture);
  m_textures.clear();
  Drop(m_lightMap);
  Drop(m_normalMap);
  m_subMaterials.clear();
}

bool CMaterial::Create(const models::CPolyMaterial& source, renderer::CSurfaceTextureManager* manager)
{
  Clear();
  m_multiMaterial = source.IsMultiMaterial() ? 1 : 0;
  source.GetTextureScale(m_textureParam[0], m_textureParam[1]);
  m_name = source.GetName();
  // The flag, texture scale and name are already set at this point, but without a manager no
  // textures can be had and the build fails.
  if (!manager) return false;
  // Frames without a surface are stored as null, so positions in the list still match the source's
  // frame numbers.
  for (const auto& frame : source.GetColourTextures()) m_textures.push_back(SurfaceTextureOf(frame, *manager));
  m_lightMap = SurfaceTextureOf(source.GetLightMap(), *manager);
  m_normalMap = SurfaceTextureOf(source.GetNormalMap(), *manager);
  for (const auto& child : source.Children()) {
    if (!child) {
      // An empty child keeps its place, so later sub-materials hold the same index as in the
      // source.
      m_subMaterials.push_back(nullptr);
      continue;
    }
    auto sub = std::make_unique<CMaterial>();
    if (!sub->Create(*child, manager)) return false;
    m_subMaterials.push_back(std::move(sub));
  }
  return true;
}

bool CMaterial::IsLoaded(renderer::ISurfaceTextureDevice* device) const
{
  for (const auto* texture : m_textures)
    if (!IsTextureReady(texture, device)) return false;
  if (!IsTextureReady(m_lightMap, device) || !IsTextureReady(m_normalMap, device)) return false;
  for (const auto& sub : m_subMaterials)
    if (sub && !sub->IsLoaded(device)) return false;
  return true;
}

bool CMaterial::HasNormalMap() const
{
  if (m_normalMap) return true;
  for (const auto& sub : m_subMaterials)
    if (sub && sub->HasNormalMap()) return true;
  return false;
}

renderer::CSurfaceTexture* CMaterial::GetTexture(int32_t i) const
{
  if (i >= 0 && size_t(i) < m_textures.size()) return m_textures[size_t(i)];
  // A frame out of range falls back to the first: with 3 textures, frame 5 gives texture 0. The
  // result is null when there are no textures or the chosen entry is null.
  return m_textures.empty() ? nullptr : m_textures.front();
}

ITexture* CMaterial::GetDeviceTexture(int32_t i) const
{
  const renderer::CSurfaceTexture* texture = GetTexture(i);
  return texture ? texture->texture : nullptr;
}

bool CMaterialList::Create(const models::CPolyData& model, renderer::CSurfaceTextureManager* manager)
{
  Clear();
  for (const auto& [key, source] : model.GetMaterials().All()) {
    if (!source) return false;
    auto material = std::make_unique<CMaterial>();
    // Materials finished before a failure stay in the list, so the caller clears it, as
    // SModelLists::Create does.
    if (!material->Create(*source, manager)) return false;
    m_materials.emplace(key, std::move(material));
  }
  return true;
}

bool CMaterialList::IsLoaded(renderer::ISurfaceTextureDevice* device) const
{
  // An empty list counts as loaded.
  for (const auto& [key, material] : m_materials)
    if (!material->IsLoaded(device)) return false;
  return true;
}

bool CMaterialList::HasNormalMap() const
{
  for (const auto& [key, material] : m_materials)
    if (material->HasNormalMap()) return true;
  return false;
}

CMaterial* CMaterialList::Find(int32_t key) const
{
  const auto it = m_materials.find(key);
  return it == m_materials.end() ? nullptr : it->second.get();
}

}  // namespace engine3d::drawables
