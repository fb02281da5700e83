#pragma once
// The standard 32-bit surface: rows padded to 16 bytes, a zero-filled buffer with 40
// spare bytes and an 8-aligned base. Size, kind and buffer never change after creation.
#include <cstdint>
#include <memory>

#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace surfacefactory {

class CSurface final : public common::CLockedRefCount<ISurface> {
public:
  // Null for a size below 1, a buffer whose size overflows, or no memory.
  static CSurface* Create(int width, int height, bool hasColor, bool hasAlpha);

  // (w x 4 + 15) & ~15; -1 when the row would not fit an int32.
  static int64_t PitchFor(int width);

  uint8_t* GetPixelAddress(int x, int y) override
  {
    return m_base + static_cast<ptrdiff_t>(x) * 4 + static_cast<ptrdiff_t>(y) * m_pitch;
  }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_pitch; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return m_hasColor; }
  bool HasAlpha() override { return m_hasAlpha; }

  size_t BufferSize() const { return m_bufferSize; }
  const uint8_t* BufferStart() const { return m_buffer.get(); }

private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const;
  };
  CSurface() = default;

  int m_width = 0;
  int m_height = 0;
  int m_pitch = 0;
  bool m_hasColor = false;
  bool m_hasAlpha = false;
  std::unique_ptr<uint8_t[], FreeDeleter> m_buffer;
  size_t m_bufferSize = 0;
  uint8_t* m_base = nullptr;
};

}  // namespace surfacefactory
