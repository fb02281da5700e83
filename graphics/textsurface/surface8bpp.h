#pragma once
// An 8-bit work surface over an owned byte array, embedded in its owner: the canvas the
// glyphs are drawn into and the buffers of the bold and edge passes. Rows are the width
// rounded up to 16 bytes. Releasing the last reference empties the storage; the object
// itself lives as long as its owner.
#include <cstdint>
#include <vector>

#include "contracts/graphics/surface.h"
#include "foundation/common/ref_forms.h"

namespace textsurface {

class CSurface8bpp final : public common::COwnedRefCount<ISurface> {
public:
  // Storage above this many bytes is refused, so a wild font size or weight cannot ask
  // for gigabytes.
  static constexpr int64_t kMaxBytes = int64_t(1) << 28;

  // False for a size below 1, above the cap, or no memory; the surface is then empty.
  bool Create(int width, int height);
  void Empty();
  bool IsEmpty() const { return m_storage.empty(); }
  // Zeroes `bytes` bytes of each of `rows` rows from the top-left corner.
  void Clear(int bytes, int rows);

  uint8_t* GetPixelAddress(int x, int y) override;
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_width; }
  int GetHeight() override { return m_height; }
  int GetBitsPerPixel() override { return 8; }
  int GetPitch() override { return m_pitch; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return !m_storage.empty(); }
  bool HasAlpha() override { return false; }

  const uint8_t* Row(int y) const { return m_storage.data() + size_t(y) * size_t(m_pitch); }
  uint8_t* Row(int y) { return m_storage.data() + size_t(y) * size_t(m_pitch); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  int Pitch() const { return m_pitch; }

private:
  void OnUnheld() override { Empty(); }

  std::vector<uint8_t> m_storage;
  int m_width = 0;
  int m_height = 0;
  int m_pitch = 0;
};

}  // namespace textsurface
