#pragma once
// The specular lookup table the 3D shaders read: 256 x 256, grey value pow(x / 256,
// (y / 256) x power) in R, G and B, alpha 0.
#include <functional>

#include "contracts/graphics/surface.h"

namespace glrenderer {

class CTexture;

class CSpecularTableTexture {
public:
  static constexpr int kSize = 256;
  // A new, not yet created texture with one reference, or null.
  using TextureMaker = std::function<CTexture*()>;

  CSpecularTableTexture() = default;
  ~CSpecularTableTexture() { Release(); }
  CSpecularTableTexture(const CSpecularTableTexture&) = delete;
  CSpecularTableTexture& operator=(const CSpecularTableTexture&) = delete;

  bool Build(const TextureMaker& maker, ISurfaceFactory* factory);
  void Release();
  CTexture* GetTexture() const { return m_texture; }
  ISurface* GetSurface() const { return m_surface; }
  float GetPower() const { return m_power; }

  // Fills a colour surface with the table for `power`; false without pixel memory.
  static bool Fill(ISurface* surface, float power);

private:
  ISurface* m_surface = nullptr;
  CTexture* m_texture = nullptr;
  float m_power = 32.0f;
};

}  // namespace glrenderer
