#pragma once
// The runtime materials of a model instance: for each material of the render model a
// CMaterial holding one shared surface texture per colour texture frame, the light map,
// the normal map and the sub-materials, kept by the render model's material key in a
// CMaterialList. Built on any thread; the device textures behind the surface textures are
// made on the main thread by the surface texture manager.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/renderer/surface_texture.h"

namespace engine3d::models {
class CPolyData;
class CPolyMaterial;
class IModelTexture;
}  // namespace engine3d::models

namespace engine3d::drawables {

// The surface a model texture draws from (the reduced copy of a game texture while there
// is one); null for a texture without one.
ISurface* DrawingSurfaceOf(const models::IModelTexture& texture);

class CMaterial {
public:
  CMaterial() = default;
  ~CMaterial() { Clear(); }
  CMaterial(const CMaterial&) = delete;
  CMaterial& operator=(const CMaterial&) = delete;

  // Releases the old textures and takes everything from the render-model material. False
  // without a manager or when a sub-material fails.
  bool Create(const models::CPolyMaterial& source, renderer::CSurfaceTextureManager* manager);
  void Clear();
  // Every texture here and in the sub-materials has its device texture. Without a device
  // to ask, a device texture that exists counts as ready.
  bool IsLoaded(renderer::ISurfaceTextureDevice* device) const;
  bool HasNormalMap() const;
  // Texture frame i; out of range the first frame, null without frames.
  renderer::CSurfaceTexture* GetTexture(int32_t i) const;
  // The device texture of frame i (see GetTexture), or null.
  ITexture* GetDeviceTexture(int32_t i) const;

  bool IsMultiMaterial() const { return m_multiMaterial != 0; }
  const float* GetTextureParam() const { return m_textureParam; }
  size_t GetTextureCount() const { return m_textures.size(); }
  renderer::CSurfaceTexture* GetLightMap() const { return m_lightMap; }
  renderer::CSurfaceTexture* GetNormalMap() const { return m_normalMap; }
  const std::vector<std::unique_ptr<CMaterial>>& GetSubMaterials() const { return m_subMaterials; }
  const std::string& GetName() const { return m_name; }

private:
  int32_t m_multiMaterial = 0;
  float m_textureParam[2] = {1.0f, 1.0f};
  std::vector<renderer::CSurfaceTexture*> m_textures;  // one reference each; null entries allowed
  renderer::CSurfaceTexture* m_lightMap = nullptr;
  renderer::CSurfaceTexture* m_normalMap = nullptr;
  std::vector<std::unique_ptr<CMaterial>> m_subMaterials;  // null where the source has none
  std::string m_name;
};

class CMaterialList {
public:
  // Clears, then one material per material of the render model under the same key. False
  // at the first that fails.
  bool Create(const models::CPolyData& model, renderer::CSurfaceTextureManager* manager);
  void Clear() { m_materials.clear(); }
  bool IsLoaded(renderer::ISurfaceTextureDevice* device) const;
  bool HasNormalMap() const;
  CMaterial* Find(int32_t key) const;
  size_t GetSize() const { return m_materials.size(); }

private:
  std::map<int32_t, std::unique_ptr<CMaterial>> m_materials;
};

}  // namespace engine3d::drawables
