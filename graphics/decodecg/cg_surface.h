#pragma once
// A decoded picture: forwards every surface operation to the surface the decoder made
// (owned) and adds the picture offsets.
#include "contracts/graphics/cg_codec.h"
#include "foundation/common/ref_forms.h"

namespace decodecg {

class CCGSurface final : public common::CLockedRefCount<ICGSurface> {
public:
  // Takes over the caller's reference to `inner`.
  CCGSurface(ISurface* inner, int offsetX, int offsetY) : m_inner(inner), m_offsetX(offsetX), m_offsetY(offsetY) {}
  ~CCGSurface() override { m_inner->Release(); }

  uint8_t* GetPixelAddress(int x, int y) override { return m_inner->GetPixelAddress(x, y); }
  uint8_t* GetAlphaAddress(int x, int y) override { return m_inner->GetAlphaAddress(x, y); }
  int GetWidth() override { return m_inner->GetWidth(); }
  int GetHeight() override { return m_inner->GetHeight(); }
  int GetBitsPerPixel() override { return m_inner->GetBitsPerPixel(); }
  int GetPitch() override { return m_inner->GetPitch(); }
  int GetAlphaPitch() override { return m_inner->GetAlphaPitch(); }
  bool HasColor() override { return m_inner->HasColor(); }
  bool HasAlpha() override { return m_inner->HasAlpha(); }
  int Reserved(int) override { return 0; }
  int GetOffsetX() override { return m_offsetX; }
  int GetOffsetY() override { return m_offsetY; }

private:
  ISurface* m_inner;
  int m_offsetX;
  int m_offsetY;
};

}  // namespace decodecg
