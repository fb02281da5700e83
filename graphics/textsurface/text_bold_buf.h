#pragma once
// A thickened copy of a glyph canvas, with a margin of the radius on every side. A canvas
// of binary ink at 4 pixels per final pixel is thickened by every ink pixel stamping a
// disc of the weight's radius (in canvas pixels) into this buffer, and stays binary (0 or
// 255); a canvas of anti-aliased coverage at the final size grows its coverage by the
// weight (see coverage_growth.h).
#include <cstdint>
#include <vector>

#include "graphics/textsurface/coverage_growth.h"
#include "graphics/textsurface/surface8bpp.h"

namespace textsurface {

class CTextBoldBuf {
public:
  // Sizes the buffer for a w x h glyph (final pixels) with a margin of r, for a canvas of
  // `scale` pixels per final pixel (4: binary ink, 1: coverage): (w + 2r) x scale by
  // (h + 2r) x scale, grown only when too small, and clears that area.
  bool Prepare(int w, int h, int r, int scale);
  // The disc of side 8 x ceil(weight) + 1: 255 where 4 x weight reaches the centre.
  void BuildDiscMask(float weight);
  // Thickens the used canvas area by the weight: stamps the disc around every non-zero
  // pixel of a binary canvas, or grows the coverage of a coverage canvas.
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
  int m_scale = 4;
  CCoverageGrowth m_growth;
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
