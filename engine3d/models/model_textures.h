#pragma once
// The texture seams of the render model filled by the 3D data layer: game textures from
// the texture manager as the model's textures, and the combined-surface list as its
// texture combiner (1024 x 1024 combined surfaces drawn through the surface factory and
// the software graph). LoadPolyModel builds a render model with both, as the resource
// manager's model loader.
#include <map>
#include <memory>
#include <span>
#include <string>

#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "engine3d/data/combine_surface.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/data/model_loaders.h"
#include "engine3d/models/poly_data.h"

namespace engine3d::models {

// A game texture, held by one reference.
class CModelGameTexture : public IModelTexture {
public:
  // Takes over the caller's reference.
  explicit CModelGameTexture(data::CGameTexture* texture) : m_texture(common::CRef<data::CGameTexture>::Adopt(texture))
  {
  }

  const std::string& GetName() const override { return m_texture->GetName(); }
  int GetWidth() const override { return Source() ? Source()->GetWidth() : 0; }
  int GetHeight() const override { return Source() ? Source()->GetHeight() : 0; }
  bool HasAlpha() const override { return Source() && Source()->HasAlpha(); }
  const void* GetSourceSurface() const override { return Source(); }

  data::CGameTexture* GetTexture() const { return m_texture.Get(); }
  ISurface* Source() const { return m_texture->GetSource(); }

private:
  common::CRef<data::CGameTexture> m_texture;
};

// A combined surface as a texture of the model's combined material.
class CCombinedTexture : public IModelTexture {
public:
  // Takes over the caller's reference.
  CCombinedTexture(std::string name, ISurface* surface)
      : m_name(std::move(name)), m_surface(common::CRef<ISurface>::Adopt(surface))
  {
  }
  const std::string& GetName() const override { return m_name; }
  int GetWidth() const override { return m_surface->GetWidth(); }
  int GetHeight() const override { return m_surface->GetHeight(); }
  bool HasAlpha() const override { return m_surface->HasAlpha(); }
  const void* GetSourceSurface() const override { return m_surface.Get(); }
  ISurface* GetSurface() const { return m_surface.Get(); }

private:
  std::string m_name;
  common::CRef<ISurface> m_surface;
};

class CGameTextureLoader : public IModelTextureLoader {
public:
  explicit CGameTextureLoader(data::CGameTextureManager* manager) : m_manager(manager) {}
  virtual ~CGameTextureLoader() = default;

  bool LoadList(const std::string& path, const std::string& alphaPath, std::vector<ModelTextureRef>& out) override;
  ModelTextureRef GetTexture(const std::string& path) override;
  ModelTextureRef GetNormalTexture(const std::string& path, const std::string& alphaPath) override;

private:
  data::CGameTextureManager* m_manager;
};

// Places the source surfaces of game textures; other textures are never placed.
class CCombinedTextures : public ITextureCombiner {
public:
  CCombinedTextures(ISurfaceFactory* factory, IGraph* graph)
      : m_list(CPolyData::kCombinedSize, CPolyData::kCombinedSize), m_factory(factory), m_graph(graph)
  {
  }
  virtual ~CCombinedTextures() = default;

  bool Add(const IModelTexture& texture) override;
  bool Contains(const IModelTexture& texture) const override;
  void Build() override { m_list.Build(); }
  int GetCount() const override { return int(m_list.GetCount()); }
  int GetSurfaceCount(int combined) const override;
  bool GetUVRect(int combined, const IModelTexture& texture, float& scaleU, float& offsetU, float& scaleV,
                 float& offsetV) const override;
  ModelTextureRef CreateTexture(int combined, const std::string& name) override;

private:
  static ISurface* SurfaceOf(const IModelTexture& texture);

  mutable data::CCombineSurfaceList m_list;
  ISurfaceFactory* m_factory;
  IGraph* m_graph;
};

// The resource manager's model loader: a render model with the manager's textures and
// texture combining; the load flag merges meshes. One reference for the caller, or null
// (the model reported its errors).
data::CModelData* LoadPolyModel(data::CResourceManager& manager, const std::string& name,
                                std::span<const uint8_t> bytes, IEXTreeReader* tree, const std::string& path,
                                int loadFlag);

// Definitions set again at run time: the settings of a model LoadPolyModel made.
void RebindPolyModel(data::CModelData* model, IEXTreeReader* tree);

}  // namespace engine3d::models
