#include "graphics/surfacefactory/surface.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>

namespace surfacefactory {

void CSurface::FreeDeleter::operator()(uint8_t* p) const { std::free(p); }

int64_t CSurface::PitchFor(int width)
{
  const int64_t pitch = (static_cast<int64_t>(width) * 4 + 15) & ~int64_t{15};
  return pitch <= std::numeric_limits<int32_t>::max() ? pitch : -1;
}

CSurface* CSurface::Create(int width, int height, bool hasColor, bool hasAlpha)
{
  if (width < 1 || height < 1) return nullptr;
  const int64_t pitch = PitchFor(width);
  if (pitch < 0) return nullptr;
  // pitch x height fits 64 bits for any int32 sizes. Buffers are int-sized, as every
  // user of a surface computes offsets within it in int.
  const uint64_t bytes = static_cast<uint64_t>(pitch) * static_cast<uint64_t>(height) + 40;
  if (bytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return nullptr;

  // calloc: zero pages arrive lazily, so a large fresh surface costs nothing until drawn on.
  auto* buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1));
  if (!buffer) return nullptr;
  auto* surface = new (std::nothrow) CSurface;
  if (!surface) {
    std::free(buffer);
    return nullptr;
  }
  surface->m_buffer.reset(buffer);
  surface->m_bufferSize = static_cast<size_t>(bytes);
  surface->m_base = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(buffer) + 7) & ~uintptr_t{7});
  surface->m_width = width;
  surface->m_height = height;
  surface->m_pitch = static_cast<int>(pitch);
  surface->m_hasColor = hasColor;
  surface->m_hasAlpha = hasAlpha;
  return surface;
}

}  // namespace surfacefactory
