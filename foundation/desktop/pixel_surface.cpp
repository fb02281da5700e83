#include "foundation/desktop/pixel_surface.h"

namespace desktop {

bool CPixelSurface::Create(int width, int height, int bitsPerPixel)
{
  Destroy();
  if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;
  int64_t bytesPerPixel = bitsPerPixel / 8;
  int64_t pitch = (static_cast<int64_t>(width) * bytesPerPixel + 3) & ~int64_t{3};
  // The pitch and the total must stay within the 32-bit fields the callers read.
  if (pitch > INT32_MAX || pitch * height > INT32_MAX) return false;
  m_bits.assign(static_cast<size_t>(pitch * height), 0);
  m_width = width;
  m_height = height;
  m_bitsPerPixel = bitsPerPixel;
  m_bytesPerPixel = static_cast<int>(bytesPerPixel);
  m_pitch = static_cast<int>(pitch);
  return true;
}

void CPixelSurface::Destroy()
{
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_width = m_height = m_bitsPerPixel = m_bytesPerPixel = m_pitch = 0;
}

void* CPixelSurface::GetPixelAddress(int x, int y)
{
  if (m_bits.empty()) return nullptr;
  // Plain address arithmetic, as callers also take addresses of row ends.
  intptr_t offset = static_cast<intptr_t>(x) * m_bytesPerPixel + static_cast<intptr_t>(y) * m_pitch;
  return reinterpret_cast<void*>(reinterpret_cast<intptr_t>(m_bits.data()) + offset);
}

}  // namespace desktop
