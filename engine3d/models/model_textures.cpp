/*
 * Connects model loading to the texture manager and the surface combiner. LoadPolyModel puts a
 * texture loader and a combiner on its stack, hands both to the model through ModelServices and
 * lets Load call back into them. Textures reach the model as shared wrappers that each own one
 * reference, and the combiner finds a texture again by its source surface pointer.
 */
#include "engine3d/models/model_textures.h"

#include "engine3d/data/resource_manager.h"

namespace engine3d::models {

bool CGameTextureLoader::LoadList(const std::string& path, const std::string& alphaPath,
                                  std::vector<ModelTextureRef>& out)
{
  data::CGameTextureList list;
  if (!list.Load(path, alphaPath, m_manager)) return false;
  // Cleared only once the list has loaded, so a failed load leaves the caller's textures as they
  // were.
  out.clear();
  for (size_t i = 0; i < list.GetCount(); ++i) {
    data::CGameTexture* t = list.Get(i);
    // The wrapper adopts a reference and drops it when it dies, so the entry needs one besides the
    // list's.
    t->AddRef();
    out.push_back(std::make_shared<CModelGameTexture>(t));
  }
  return true;
}

ModelTextureRef CGameTextureLoader::GetTexture(const std::string& path)
{
  // Unlike in LoadList there is no AddRef: the reference from the manager passes straight to the
  // wrapper.
  data::CGameTexture* t = m_manager ? m_manager->GetTexture(path, "") : nullptr;
  return t ? std::make_shared<CModelGameTexture>(t) : nullptr;
}

ModelTextureRef CGameTextureLoader::GetNormalTexture(const std::string& path, const std::string& alphaPath)
{
  data::CGameTexture* t = m_manager ? m_manager->GetNormalTexture(path, alphaPath) : nullptr;
  return t ? std::make_shared<CModelGameTexture>(t) : nullptr;
}

ISurface* CCombinedTextures::SurfaceOf(const IModelTexture& texture)
{
  // A CCombinedTexture fails this cast and gives null, so Add refuses to place a combined result
  // again.
  const auto* game = dynamic_cast<const CModelGameTexture*>(&texture);
  return game ? game->Source() : nullptr;
}

bool CCombinedTextures::Add(const IModelTexture& texture)
{
  ISurface* surface = SurfaceOf(texture);
  return surface && m_list.Add(surface);
}

bool CCombinedTextures::Contains(const IModelTexture& texture) const
{
  ISurface* surface = SurfaceOf(texture);
  if (!surface) return false;
  for (size_t i = 0; i < m_list.GetCount(); ++i)
    if (m_list.Get(i).GetCell(surface)) return true;
  return false;
}

int CCombinedTextures::GetSurfaceCount(int combined) const
{
  return int(m_list.Get(size_t(combined)).GetSurfaceCount());
}

bool CCombinedTextures::GetUVRect(int combined, const IModelTexture& texture, float& scaleU, float& offsetU,
                                  float& scaleV, float& offsetV) const
{
  ISurface* surface = SurfaceOf(texture);
  return surface && m_list.Get(size_t(combined)).GetUVRect(surface, scaleU, offsetU, scaleV, offsetV);
}

ModelTextureRef CCombinedTextures::CreateTexture(int combined, const std::string& name)
{
  ISurface* surface = m_list.Get(size_t(combined)).CreateCombinedSurface(m_factory, m_graph);
  return surface ? std::make_shared<CCombinedTexture>(name, surface) : nullptr;
}

data::CModelData* LoadPolyModel(data::CResourceManager& manager, const std::string& name,
                                std::span<const uint8_t> bytes, IEXTreeReader* tree, const std::string& path,
                                int loadFlag)
{
  CGameTextureLoader textures(manager.GetTextureManager());
  CCombinedTextures combiner(manager.GetSurfaceFactory(), manager.GetGraph());
  ModelServices services;
  services.textures = &textures;
  services.combiner = &combiner;
  auto* model = new CPolyData(name);
  if (model->Load(bytes, tree, path, services, loadFlag != 0)) return model;
  // Gives up the creation reference, which on success goes to the caller instead.
  model->Release();
  return nullptr;
}

void RebindPolyModel(data::CModelData* model, IEXTreeReader* tree)
{
  // The cast is unchecked: the model must be a CPolyData, as LoadPolyModel makes.
  if (model) static_cast<CPolyData*>(model)->ReapplyMeshExtraData(tree);
}

}  // namespace engine3d::models
