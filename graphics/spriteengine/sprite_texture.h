#pragma once
// The texture of one sprite: the engine's shared texture of the sprite's surface, wrapped
// so that equal draw state is a pointer comparison and each sprite keeps its own handle.
#include "contracts/graphics/surface.h"
#include "graphics/graphengine/texture_manager.h"

namespace spriteengine {

class CTexture {
public:
  // Takes its own reference to both.
  CTexture(graphengine::CCachedTexture* texture, ISurface* surface, bool mipmap);
  virtual ~CTexture();
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  int AddRef() { return ++m_refs; }
  // Destroys the wrapper when the count falls to 0 or below; returns the new count.
  int Release();

  graphengine::CCachedTexture* GetTexture() const { return m_texture; }
  ISurface* GetSurface() const { return m_surface; }
  bool IsMipmap() const { return m_mipmap; }

private:
  int m_refs = 1;
  graphengine::CCachedTexture* m_texture;
  ISurface* m_surface;
  bool m_mipmap;
};

}  // namespace spriteengine
