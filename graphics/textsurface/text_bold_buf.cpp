#include "graphics/textsurface/text_bold_buf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace textsurface {

bool CTextBoldBuf::Prepare(int w, int h, int r)
{
  const int64_t wb = (int64_t(w) + 2 * int64_t(r)) * 4;
  const int64_t hb = (int64_t(h) + 2 * int64_t(r)) * 4;
  if (wb <= 0 || hb <= 0 || wb > INT32_MAX || hb > INT32_MAX) return false;
  if (m_surface.IsEmpty() || m_surface.Width() < wb || m_surface.Height() < hb) {
    if (!m_surface.Create(int(wb), int(hb))) return false;
  }
  m_surface.Clear(int(wb), int(hb));
  m_usedWidth = int(wb);
  m_usedHeight = int(hb);
  m_radius = r;
  return true;
}

void CTextBoldBuf::BuildDiscMask(float weight)
{
  const int n = int(std::ceil(weight));
  const int side = 8 * n + 1;
  const int centre = 4 * n;
  if (m_maskSide == side && m_maskWeight == weight) return;
  m_mask.assign(size_t(side) * size_t(side), 0);
  m_spans.assign(size_t(side), {side, -1});
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const float di = float(i - centre), dj = float(j - centre);
      if (4.0f * weight >= std::sqrt(di * di + dj * dj)) {
        m_mask[size_t(i) * size_t(side) + size_t(j)] = 255;
        auto& span = m_spans[size_t(i)];
        span = {std::min(span.first, j), std::max(span.second, j)};
      }
    }
  m_maskSide = side;
  m_maskWeight = weight;
}

void CTextBoldBuf::Dilate(const CSurface8bpp& canvas, float weight)
{
  BuildDiscMask(weight);
  const int reach = 4 * int(std::ceil(weight));
  // The used canvas area; never beyond what the canvas holds.
  const int w = std::min(m_usedWidth - 2 * reach, canvas.Width());
  const int h = std::min(m_usedHeight - 2 * reach, canvas.Height());
  if (m_maskSide > m_usedWidth || m_maskSide > m_usedHeight) return;
  // A run of ink pixels a..b stamps, in each mask row, the union of its spans shifted
  // by a..b: one fill from a + first to b + last.
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = canvas.Row(y);
    for (int x = 0; x < w; ++x) {
      if (!src[x]) continue;
      const int a = x;
      while (x + 1 < w && src[x + 1]) ++x;
      const int b = x;
      for (int i = 0; i < m_maskSide; ++i) {
        const auto [first, last] = m_spans[size_t(i)];
        if (last < first) continue;
        std::memset(m_surface.Row(y + i) + a + first, 255, size_t(b - a + last - first + 1));
      }
    }
  }
}

void CTextBoldBuf::Release()
{
  m_surface.Empty();
  m_usedWidth = m_usedHeight = m_radius = 0;
  m_mask.clear();
  m_spans.clear();
  m_maskSide = 0;
  m_maskWeight = -1.0f;
}

}  // namespace textsurface
