#pragma once
// The materials of a render model: a tree of CPolyMaterial built from the POL material
// tree, each with the texture entries the file names and the textures loaded for
// drawing, kept in a CPolyMaterialList by material number (POL materials 0, 1, ... in
// file order; combined-texture materials from 1000).
//
// Textures come through a seam: the render model never loads pictures itself but asks an
// IModelTextureLoader, which the texture manager implements; without one, materials keep
// their entries and load nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine3d/models/pol_data.h"

namespace engine3d::models {

// A texture as the model sees it, shared between the materials that use it.
class IModelTexture {
public:
  virtual ~IModelTexture() = default;
  virtual const std::string& GetName() const = 0;
  // Of the source surface; 0 without one.
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual bool HasAlpha() const = 0;
  // The picture the texture was loaded from, as texture combining places it; null when
  // there is none.
  virtual const void* GetSourceSurface() const = 0;
};
using ModelTextureRef = std::shared_ptr<IModelTexture>;

class IModelTextureLoader {
public:
  // The colour texture of `path` (with its alpha map when `alphaPath` is not empty) and
  // its numbered frames. False when the first cannot be loaded; the loader reports that
  // itself.
  virtual bool LoadList(const std::string& path, const std::string& alphaPath, std::vector<ModelTextureRef>& out) = 0;
  // Null when the texture cannot be loaded (the caller reports).
  virtual ModelTextureRef GetTexture(const std::string& path) = 0;
  virtual ModelTextureRef GetNormalTexture(const std::string& path, const std::string& alphaPath) = 0;

protected:
  ~IModelTextureLoader() = default;
};

struct CPolyTexture {
  std::string name;
  int32_t kind = 0;
  float scaleU = 1.0f;
  float scaleV = 1.0f;
};

class CPolyMaterial {
public:
  // Entries with an empty name are dropped; the sprite flag comes from the name.
  CPolyMaterial(std::string name, bool multiMaterial, const std::vector<CPolyTexture>& textures);
  virtual ~CPolyMaterial() = default;

  // Built from a POL material and its children.
  static std::unique_ptr<CPolyMaterial> FromPOL(const CPOLMaterial& source);

  // Loads the colour list, light map and normal map of this material and its children
  // from `folder` (with a separator added); stops at the first failure. Without a loader
  // only the old textures are dropped.
  bool LoadTextures(const std::string& folder, IModelTextureLoader* loader, const ErrorReporter& report);

  const std::string& GetName() const { return m_name; }
  bool IsMultiMaterial() const { return m_multiMaterial; }
  bool IsSprite() const { return m_sprite; }
  const std::vector<CPolyTexture>& GetTextureEntries() const { return m_entries; }
  const std::vector<ModelTextureRef>& GetColourTextures() const { return m_colour; }
  const ModelTextureRef& GetLightMap() const { return m_lightMap; }
  const ModelTextureRef& GetNormalMap() const { return m_normalMap; }
  void SetColourTexture(ModelTextureRef texture) { m_colour.assign(1, std::move(texture)); }
  std::vector<std::unique_ptr<CPolyMaterial>>& Children() { return m_children; }
  const std::vector<std::unique_ptr<CPolyMaterial>>& Children() const { return m_children; }

  // Scale U and V of the first colour entry; (1, 1) without one.
  void GetTextureScale(float& u, float& v) const;
  // Name of the first entry of the kind; empty when none.
  std::string GetTextureName(int32_t kind) const;
  // This material or any descendant holds a normal map.
  bool HasNormalMap() const;
  // Deletes the first descendant that is `material` and empties its slot.
  bool RemoveDescendant(const CPolyMaterial* material);
  // '>' × depth, the name, then four lines each for colour texture, light map and normal
  // map, then the children one level deeper.
  std::string GetDescription(int depth) const;
  void CollectTextures(std::set<IModelTexture*>& out) const;

private:
  std::string m_name;
  bool m_multiMaterial;
  std::vector<CPolyTexture> m_entries;
  std::vector<ModelTextureRef> m_colour;
  ModelTextureRef m_lightMap;
  ModelTextureRef m_normalMap;
  bool m_sprite;
  std::vector<std::unique_ptr<CPolyMaterial>> m_children;
};

class CPolyMaterialList {
public:
  virtual ~CPolyMaterialList() = default;

  // False (nothing stored) when the number is taken.
  bool Set(int number, std::unique_ptr<CPolyMaterial> material);
  // The material for a mesh: the material itself without children, else its child at
  // `sub` when that slot is in range and not empty, else its first child slot.
  CPolyMaterial* Find(int number, int sub) const;
  CPolyMaterial* Get(int number) const;
  bool HasNormalMap() const;
  // Deletes the material wherever it sits.
  bool Remove(const CPolyMaterial* material);
  std::string GetDescription() const;
  // Width × height × 4 × 1.5 of every distinct texture, summed.
  int64_t GetTextureMemory() const;
  void CollectTextures(std::set<IModelTexture*>& out) const;
  void Clear() { m_materials.clear(); }
  const std::map<int, std::unique_ptr<CPolyMaterial>>& All() const { return m_materials; }

private:
  std::map<int, std::unique_ptr<CPolyMaterial>> m_materials;
};

}  // namespace engine3d::models
