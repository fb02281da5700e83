#include "graphics/textsurface/dash_creater.h"

#include <algorithm>
#include <cstring>

namespace textsurface {

void CDashTextSurfaceCreater::DrawBar()
{
  const int w4 = m_usedWidth, h4 = m_usedHeight;
  const int rows = std::max(h4 / 12, 1);
  const int first = (h4 - rows) / 2;
  const int inset = h4 / 16;
  const int length = w4 - 2 * inset;
  if (length <= 0) return;
  for (int y = first; y < first + rows && y < h4; ++y) std::memset(m_canvas.Row(y) + inset, 255, size_t(length));
}

ISurface* CDashTextSurfaceCreater::CreateDashSurface(const CTextSurfaceProperty& style, int width, int height)
{
  // Whole-pixel weights without the font-size limit; the cap only keeps them in range.
  constexpr int kNoLimit = 1 << 20;
  const int bold = WholePixels(style.m_boldWeight, kNoLimit);
  const int edge = WholePixels(style.m_edgeWeight, kNoLimit);
  const int margin = std::max(bold, edge);
  const int64_t w = int64_t(width) - 2 * int64_t(margin), h = int64_t(height) - 2 * int64_t(margin);
  // No inner area: nothing to draw, and drawing would leave the canvas.
  if (w < 1 || h < 1 || w > INT32_MAX / 4 || h > INT32_MAX / 4) return nullptr;
  if (!PrepareCanvas(int(4 * w), int(4 * h), kSupersample)) return nullptr;
  DrawBar();
  if (!Thicken(int(w), int(h), bold, style.m_boldWeight, edge, style.m_edgeWeight)) return nullptr;
  return MakePicture(int(w), int(h), style, bold, edge);
}

}  // namespace textsurface
