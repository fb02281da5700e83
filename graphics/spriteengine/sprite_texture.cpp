/*
 * Holds one reference on the texture and one on the surface, either of which may be null, until
 * the last Release deletes the wrapper.
 */
#include "graphics/spriteengine/sprite_texture.h"

namespace spriteengine {

CTexture::CTexture(graphengine::CCachedTexture* texture, ISurface* surface, bool mipmap)
    : m_texture(texture), m_surface(surface), m_mipmap(mipmap)
{
  if (m_texture) m_texture->AddRef();
  if (m_surface) m_surface->AddRef();
}

CTexture::~CTexture()
{
  if (m_surface) m_surface->Release();
  if (m_texture) m_texture->Release();
}

int CTexture::Release()
{
  // The count is copied out first, because m_refs is gone once the object is deleted.
  const int left = --m_refs;
  if (left <= 0) delete this;
  return left;
}

}  // namespace spriteengine
