/*
 * Builds the specular lookup texture: the base x / width grows along a row, the exponent y /
 * height * power grows down the rows, and the renderer's pixel shader reads it at N.H and the
 * strength.
 */
#include "graphics/glrenderer/specular_table.h"

#include <algorithm>
#include <cmath>

#include "graphics/glrenderer/texture.h"

namespace glrenderer {

bool CSpecularTableTexture::Fill(ISurface* surface, float power)
{
  const int width = surface->GetWidth(), height = surface->GetHeight();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = surface->GetPixelAddress(0, y);
    if (!row) return false;
    const float exponent = static_cast<float>(y) / static_cast<float>(height) * power;
    for (int x = 0; x < width; ++x) {
      float v = std::pow(static_cast<float>(x) / static_cast<float>(width), exponent);
      v = std::clamp(v, 0.0f, 1.0f);
      // The cast truncates: halfway across with exponent 2, 0.25 * 255 = 63.75 gives 63. Row 0 has
      // exponent 0 and so holds 255 throughout.
      const auto byte = static_cast<uint8_t>(v * 255.0f);
      uint8_t* p = row + 4 * x;
      p[0] = p[1] = p[2] = byte;
      p[3] = 0;
    }
  }
  return true;
}

bool CSpecularTableTexture::Build(const TextureMaker& maker, ISurfaceFactory* factory)
{
  Release();
  if (!factory || !maker) return false;
  m_surface = factory->CreateColorSurface(kSize, kSize, 32);
  if (!m_surface || !Fill(m_surface, m_power)) return false;
  m_texture = maker();
  return m_texture && m_texture->Create(m_surface, false);
}

void CSpecularTableTexture::Release()
{
  // The texture goes before the surface it was created from; clearing both pointers makes a second
  // call do nothing.
  if (m_texture) m_texture->Release();
  if (m_surface) m_surface->Release();
  m_texture = nullptr;
  m_surface = nullptr;
}

}  // namespace glrenderer
