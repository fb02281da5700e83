#pragma once
// A texture made from a surface, with our own mip chain. It keeps the surface so that it
// can be made again after the device objects were released for a reset.
#include <cstdint>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace glrenderer {

class CRenderDevice;

class CTexture : public common::CPurgeableRefCount<ITexture> {
public:
  explicit CTexture(CRenderDevice* device) : m_device(device) {}
  ~CTexture() override { Destroy(); }
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  // `debugColors` (with mipmaps) paints level 0 blue, 1 green, 2 red and the rest cyan,
  // alpha kept.
  bool Create(ISurface* surface, bool mipmap, bool debugColors = false);
  void Destroy();
  bool IsCreated() const { return m_texture != 0; }
  bool HasColor() const { return m_hasColor; }
  bool HasAlpha() const override { return m_hasAlpha; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  bool HasMipmaps() const { return m_mipmap; }
  // The surface the texture was made from (no reference added), or null.
  ISurface* GetSurface() const { return m_surface; }
  int GetLevelCount() const { return m_levels; }
  int GetMemoryEstimate() const { return m_memory; }
  bool Bind(int stage, int filter, int ignored, int clamp) override;
  // The same for any unit the device manages, the sprite slot units included.
  bool BindUnit(int unit, int filter, bool clamp);

  void ReleaseForReset();
  bool RestoreAfterReset();
  // Makes the texture again from its kept surface with or without the level colours.
  bool SetDebugColors(bool on);
  uint32_t GetGlTexture() const { return m_texture; }
  // Trades everything made from the surface with `other`; both keep their device and count.
  void SwapContents(CTexture& other);

private:
  CRenderDevice* m_device;
  uint32_t m_texture = 0;
  ISurface* m_surface = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_levels = 0;
  bool m_hasColor = false;
  bool m_hasAlpha = false;
  bool m_mipmap = false;
  bool m_debugColors = false;
  int m_memory = 0;
};

}  // namespace glrenderer
