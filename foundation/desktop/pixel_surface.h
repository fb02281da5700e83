#pragma once
// A 32- or 24-bit pixel surface in process memory, answering the pixel-surface queries
// (pixel address, width, height, bits per pixel, pitch, colour present). Text rendering
// draws into it and the program reads the pixels back. Rows are top-down, each padded to
// a multiple of 4 bytes.
//
// The object belongs to its owner: AddRef answers 1 and counts nothing, Release frees the
// pixels and answers 0 without deleting the object.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace desktop {

class CPixelSurface {
public:
  CPixelSurface() = default;
  CPixelSurface(const CPixelSurface&) = delete;
  CPixelSurface& operator=(const CPixelSurface&) = delete;
  virtual ~CPixelSurface() = default;

  // Frees older pixels first; false for sizes that are not positive, a depth other than
  // 24 or 32, or a size too large to hold.
  bool Create(int width, int height, int bitsPerPixel);
  // Frees the pixels; the sizes become 0.
  void Destroy();

  int AddRef() { return 1; }
  int Release()
  {
    Destroy();
    return 0;
  }
  // bits + x * bytes per pixel + y * pitch; null without pixels.
  void* GetPixelAddress(int x, int y);
  void* GetAlphaAddress(int, int) { return nullptr; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitsPerPixel() const { return m_bitsPerPixel; }
  int GetPitch() const { return m_pitch; }
  int GetAlphaPitch() const { return 0; }
  bool HasColor() const { return !m_bits.empty(); }
  bool HasAlpha() const { return false; }

private:
  std::vector<uint8_t> m_bits;
  int m_width = 0;
  int m_height = 0;
  int m_bitsPerPixel = 0;
  int m_bytesPerPixel = 0;
  int m_pitch = 0;
};

}  // namespace desktop
