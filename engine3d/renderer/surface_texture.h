#pragma once
// Device textures of image surfaces: every surface gets exactly one shared device texture
// however many materials use it. Materials are made on the worker thread while the view
// makes the device textures on the main thread, so the manager's map and each surface
// texture's count are locked; lock order: the manager's, then a surface texture's.
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::renderer {

// What the manager needs of the graphics engine to make a surface's device texture.
class ISurfaceTextureDevice {
public:
  // A new device texture filled from the surface with its mip chain (one reference for the
  // caller), or null.
  virtual ITexture* MakeSurfaceTexture(ISurface& surface) = 0;
  // False for a texture whose device object is gone (or was never made).
  virtual bool IsTextureCreated(ITexture& texture) = 0;

protected:
  ~ISurfaceTextureDevice() = default;
};

// A new process-wide key for a drawable's device texture (never 0): draw lists group
// drawables by such keys, never by addresses.
uint32_t NewTextureSortKey();

// One surface's device texture, shared by reference count; none until the view makes it.
class CSurfaceTexture final : public common::CLockedRefCount<IInterface> {
public:
  ~CSurfaceTexture() override
  {
    if (texture) texture->Release();
  }
  bool IsReady(ISurfaceTextureDevice& device) const { return texture && device.IsTextureCreated(*texture); }

  // The draw-list key of the device texture: 0 while there is none.
  uint32_t GetSortKey() const { return texture ? m_key : 0; }

  ITexture* texture = nullptr;  // one reference

private:
  const uint32_t m_key = NewTextureSortKey();
};

// The colour textures of one material, one per texture frame; releases them when it goes.
class CSurfaceTextureList {
public:
  CSurfaceTextureList() = default;
  ~CSurfaceTextureList();
  CSurfaceTextureList(const CSurfaceTextureList&) = delete;
  CSurfaceTextureList& operator=(const CSurfaceTextureList&) = delete;

  // Takes over the caller's reference.
  void Add(CSurfaceTexture* texture) { m_textures.push_back(texture); }
  // True when every entry has a created device texture.
  bool IsReady(ISurfaceTextureDevice& device) const;
  CSurfaceTexture* Get(size_t index) const { return m_textures[index]; }
  size_t GetSize() const { return m_textures.size(); }

private:
  std::vector<CSurfaceTexture*> m_textures;
};

class CSurfaceTextureManager {
public:
  CSurfaceTextureManager() = default;
  ~CSurfaceTextureManager() { Clear(); }
  CSurfaceTextureManager(const CSurfaceTextureManager&) = delete;
  CSurfaceTextureManager& operator=(const CSurfaceTextureManager&) = delete;

  // The surface's texture with one reference for the caller, made (and the surface held)
  // on first request.
  CSurfaceTexture* Get(ISurface* surface);
  // Drops every entry nobody but the map holds.
  void Purge();
  // Makes the device texture of every entry without a created one, in map order; with
  // `onePerFrame`, stops after the first one made. False at once when one cannot be made
  // (it is tried again next time).
  bool Update(ISurfaceTextureDevice& device, bool onePerFrame);
  bool IsReady(ISurfaceTextureDevice& device);
  // Releases every surface and texture.
  void Clear();
  size_t GetSize();

private:
  std::mutex m_lock;
  std::map<ISurface*, CSurfaceTexture*> m_entries;  // one reference on each side
};

}  // namespace engine3d::renderer
