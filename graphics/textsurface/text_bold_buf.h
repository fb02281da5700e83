#pragma once
// A thickened copy of a glyph canvas: every ink pixel of the canvas stamps a disc of the
// weight's radius (in canvas pixels, 4 per final pixel) into this buffer, which has a
// margin of the radius on every side. The result is binary (0 or 255).
#include <cstdint>
#include <vector>

#include "graphics/textsurface/surface8bpp.h"

namespace textsurface {

class CTextBoldBuf {
public:
  // Sizes the buffer for a w x h glyph (final pixels) with a margin of r: (w + 2r) x 4 by
  // (h + 2r) x 4 canvas pixels, grown only when too small, and clears that area.
  bool Prepare(int w, int h, int r);
  // The disc of side 8 x ceil(weight) + 1: 255 where 4 x weight reaches the centre.
  void BuildDiscMask(float weight);
  // Stamps the disc around every non-zero canvas pixel of the used canvas area.
  void Dilate(const CSurface8bpp& canvas, float weight);
  void Release();

  CSurface8bpp& Surface() { return m_surface; }
  const CSurface8bpp& Surface() const { return m_surface; }
  int UsedWidth() const { return m_usedWidth; }
  int UsedHeight() const { return m_usedHeight; }
  int MaskSide() const { return m_maskSide; }
  const std::vector<uint8_t>& Mask() const { return m_mask; }

private:
  CSurface8bpp m_surface;
  int m_usedWidth = 0;
  int m_usedHeight = 0;
  int m_radius = 0;
  std::vector<uint8_t> m_mask;
  int m_maskSide = 0;
  float m_maskWeight = -1.0f;
  // Each mask row's ink as one span [first, last]; a disc row is never broken.
  std::vector<std::pair<int, int>> m_spans;
  // Work rows of the dilation, one bit per column: the canvas ink (widened in place) and
  // the stamped result; and the canvas rows that hold ink.
  std::vector<uint64_t> m_inkBits;
  std::vector<uint64_t> m_outBits;
  std::vector<int> m_inkRows;
};

}  // namespace textsurface
