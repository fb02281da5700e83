// Area-average shrinking and box blur.
#include <cstdint>
#include <vector>

#include "graphics/graph/box_blur_down.h"
#include "graphics/graph/graph.h"
#include "graphics/graph/rect_check.h"

namespace graph {
namespace {

// Length of the overlap of [a0, a1) with [b0, b1).
inline int64_t Overlap(int64_t a0, int64_t a1, int64_t b0, int64_t b1)
{
  const int64_t lo = a0 > b0 ? a0 : b0;
  const int64_t hi = a1 < b1 ? a1 : b1;
  return hi > lo ? hi - lo : 0;
}

// The source lines a destination line of an area average reads, with their weights.
struct Span {
  int first;
  std::vector<int64_t> weights;
};

std::vector<Span> AreaSpans(int count, int sourceCount)
{
  std::vector<Span> spans(static_cast<size_t>(count));
  for (int x = 0; x < count; ++x) {
    const int64_t first = int64_t{x} * sourceCount / count;
    int64_t end = int64_t{x + 1} * sourceCount / count + 1;
    // The line after an exact boundary has weight 0 and may lie outside the source.
    if (end > sourceCount) end = sourceCount;
    Span& s = spans[static_cast<size_t>(x)];
    s.first = static_cast<int>(first);
    for (int64_t i = first; i < end; ++i)
      s.weights.push_back(Overlap(i * count, (i + 1) * count, int64_t{x} * sourceCount, int64_t{x + 1} * sourceCount));
  }
  return spans;
}

}  // namespace

bool CGraph::ShrinkColor(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw, int sh)
{
  return Shrink(dst, dx, dy, w, h, src, sx, sy, sw, sh, 3);
}

bool CGraph::ShrinkColorAlpha(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw,
                              int sh)
{
  return Shrink(dst, dx, dy, w, h, src, sx, sy, sw, sh, 4);
}

bool CGraph::Shrink(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, int sx, int sy, int sw, int sh,
                    int bytes)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  if (sw < 1 || sh < 1 || !IsInside(src, sx, sy, sw, sh)) return false;
  const std::vector<Span> columns = AreaSpans(w, sw);
  const std::vector<Span> rows = AreaSpans(h, sh);
  const int64_t total = int64_t{sw} * sh;
  for (int y = 0; y < h; ++y) {
    const Span& row = rows[static_cast<size_t>(y)];
    uint8_t* d = dst->GetPixelAddress(dx, dy + y);
    for (int x = 0; x < w; ++x, d += 4) {
      const Span& column = columns[static_cast<size_t>(x)];
      int64_t sums[4] = {0, 0, 0, 0};
      for (size_t j = 0; j < row.weights.size(); ++j) {
        if (row.weights[j] == 0) continue;
        const uint8_t* s = src->GetPixelAddress(sx + column.first, sy + row.first + static_cast<int>(j));
        for (size_t i = 0; i < column.weights.size(); ++i, s += 4) {
          const int64_t weight = column.weights[i] * row.weights[j];
          for (int c = 0; c < bytes; ++c) sums[c] += weight * s[c];
        }
      }
      for (int c = 0; c < bytes; ++c) d[c] = static_cast<uint8_t>(sums[c] / total);
    }
  }
  return true;
}

bool CGraph::BlurX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius)
{
  return Blur(dst, dx, dy, src, sx, sy, w, h, radius, false);
}

bool CGraph::BlurY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius)
{
  return Blur(dst, dx, dy, src, sx, sy, w, h, radius, true);
}

bool CGraph::Blur(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int radius, bool down)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  const int length = down ? h : w;  // samples along the blur
  const int lines = down ? w : h;
  int r = radius < 1 ? 1 : radius >= length / 2 ? length / 2 - 1 : radius;
  // The window must fit the line; only lines of 1 or 2 samples are affected (for them
  // the rule above leaves a window wider than the line, or a negative radius).
  if (r > (length - 1) / 2) r = (length - 1) / 2;
  if (r < 0) r = 0;
  // Down, the rows go in memory order unless the rectangles share bytes, where the line by
  // line order below is kept for its bytes.
  const bool overlap = dst == src && dx < sx + w && sx < dx + w && dy < sy + h && sy < dy + h;
  if (down && 2 * r + 1 <= kMaxBoxDownTaps && !overlap) {
    BoxBlurDown(dst->GetPixelAddress(dx, dy), dst->GetPitch(), src->GetPixelAddress(sx, sy), src->GetPitch(), w, h, r);
    return true;
  }
  std::vector<uint8_t> divide(static_cast<size_t>(r) * 510 + 256);
  for (size_t k = 0; k < divide.size(); ++k) divide[k] = static_cast<uint8_t>(k / static_cast<size_t>(2 * r + 1));

  const ptrdiff_t srcStep = down ? src->GetPitch() : 4;
  const ptrdiff_t dstStep = down ? dst->GetPitch() : 4;
  for (int line = 0; line < lines; ++line) {
    const uint8_t* p = down ? src->GetPixelAddress(sx + line, sy) : src->GetPixelAddress(sx, sy + line);
    uint8_t* out = down ? dst->GetPixelAddress(dx + line, dy) : dst->GetPixelAddress(dx, dy + line);
    for (int c = 0; c < 3; ++c) {
      const auto at = [&](int i) -> int { return p[i * srcStep + c]; };
      int sum = r * at(0);
      for (int k = 0; k <= r; ++k) sum += at(k);
      out[c] = divide[static_cast<size_t>(sum)];
      int x = 1;
      for (; x <= r && x < length; ++x) {
        sum += at(x + r) - at(0);
        out[x * dstStep + c] = divide[static_cast<size_t>(sum)];
      }
      for (; x < length - r; ++x) {
        sum += at(x + r) - at(x - r - 1);
        out[x * dstStep + c] = divide[static_cast<size_t>(sum)];
      }
      for (; x < length; ++x) {
        sum += at(length - 1) - at(x - r - 1);
        out[x * dstStep + c] = divide[static_cast<size_t>(sum)];
      }
    }
  }
  return true;
}

}  // namespace graph
