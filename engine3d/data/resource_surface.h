#pragma once
// A decoded 3D image as the surface cache holds it: an ISurface that forwards to the
// surface it wraps and, when its count falls to 1, marks its key unused in its cache.
#include "contracts/graphics/surface.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::data {

class CResourceSurface final : public common::CLockedCachedRefCount<ISurface> {
public:
  // Takes over the caller's reference to `surface`.
  explicit CResourceSurface(ISurface* surface) : m_surface(common::CRef<ISurface>::Adopt(surface)) {}

  uint8_t* GetPixelAddress(int x, int y) override { return m_surface->GetPixelAddress(x, y); }
  uint8_t* GetAlphaAddress(int x, int y) override { return m_surface->GetAlphaAddress(x, y); }
  int GetWidth() override { return m_surface->GetWidth(); }
  int GetHeight() override { return m_surface->GetHeight(); }
  int GetBitsPerPixel() override { return m_surface->GetBitsPerPixel(); }
  int GetPitch() override { return m_surface->GetPitch(); }
  int GetAlphaPitch() override { return m_surface->GetAlphaPitch(); }
  bool HasColor() override { return m_surface->HasColor(); }
  bool HasAlpha() override { return m_surface->HasAlpha(); }

  ISurface* GetWrapped() const { return m_surface.Get(); }

private:
  common::CRef<ISurface> m_surface;
};

}  // namespace engine3d::data
