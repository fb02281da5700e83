#pragma once
// Surfaces for the data layer's tests: standard 32-bit ones and packed 24-bit and 8-bit
// ones, the other depths the alpha-map rules read.
#include <cstdint>
#include <vector>

#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"
#include "tests/graphics/surface_helpers.h"

namespace engine3d_data_test {

using graphics_test::NewSurface;

// A surface of 3 or 1 bytes per pixel, rows packed, colour only.
class CPackedSurface final : public common::CPlainRefCount<ISurface> {
public:
  CPackedSurface(int w, int h, int bits) : m_w(w), m_h(h), m_bytes(bits / 8), m_pixels(size_t(w) * h * (bits / 8)) {}
  uint8_t* GetPixelAddress(int x, int y) override { return m_pixels.data() + (size_t(y) * m_w + x) * m_bytes; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_w; }
  int GetHeight() override { return m_h; }
  int GetBitsPerPixel() override { return m_bytes * 8; }
  int GetPitch() override { return m_w * m_bytes; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return false; }

private:
  int m_w, m_h, m_bytes;
  std::vector<uint8_t> m_pixels;
};

inline common::CRef<ISurface> Filled(int w, int h, bool color, bool alpha, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
  auto s = NewSurface(w, h, color, alpha);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = s->GetPixelAddress(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return s;
}

}  // namespace engine3d_data_test
