/*
 * Allocates, clears and addresses a zero-filled 8-bit pixel buffer; a failed creation leaves it
 * empty, because the old storage is dropped before the new size is checked.
 */
#include "graphics/textsurface/surface8bpp.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace textsurface {

bool CSurface8bpp::Create(int width, int height)
{
  Empty();
  if (width < 1 || height < 1) return false;
  // Width 20 gives (20 + 15) & ~15 = 32; 64-bit arithmetic keeps the size product from overflowing
  // before the cap is tested.
  const int64_t pitch = (int64_t(width) + 15) & ~int64_t(15);
  if (pitch * height > kMaxBytes) return false;
  try {
    m_storage.assign(size_t(pitch * height), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_width = width;
  m_height = height;
  m_pitch = int(pitch);
  return true;
}

void CSurface8bpp::Empty()
{
  m_storage.clear();
  m_storage.shrink_to_fit();
  m_width = m_height = m_pitch = 0;
}

void CSurface8bpp::Clear(int bytes, int rows)
{
  bytes = std::min(bytes, m_pitch);
  rows = std::min(rows, m_height);
  if (bytes <= 0) return;
  for (int y = 0; y < rows; ++y) std::memset(Row(y), 0, size_t(bytes));
}

uint8_t* CSurface8bpp::GetPixelAddress(int x, int y)
{
  if (m_storage.empty()) return nullptr;
  return Row(y) + x;
}

}  // namespace textsurface
