// Nearest-neighbour stretching in 16.16 fixed point, and integer bilinear stretching.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/graph/bilinear_rows.h"
#include "graphics/graph/graph.h"
#include "graphics/graph/rect_check.h"

namespace graph {
namespace {

// Coordinates beyond this would overflow the 16.16 form; no surface is that large.
constexpr float kCoordinateLimit = 32768.0f;

bool IsUsable(float v) { return std::isfinite(v) && std::fabs(v) < kCoordinateLimit; }

// trunc(v) x 65536 + trunc(frac(v) x 65536).
int64_t ToFixed(float v)
{
  const float whole = std::trunc(v);
  return static_cast<int64_t>(whole) * 65536 + static_cast<int64_t>(std::trunc((v - whole) * 65536.0f));
}

}  // namespace

bool CGraph::StretchCopy(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                         float sh)
{
  return Stretch(dst, dx, dy, w, h, src, sx, sy, sw, sh, false);
}

bool CGraph::StretchNearest(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw,
                            float sh)
{
  return Stretch(dst, dx, dy, w, h, src, sx, sy, sw, sh, true);
}

bool CGraph::Stretch(ISurface* dst, int dx, int dy, int w, int h, ISurface* src, float sx, float sy, float sw, float sh,
                     bool wholePixels)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  if (!IsInside(src, 0, 0, 0, 0) || !IsUsable(sx) || !IsUsable(sy) || !IsUsable(sw) || !IsUsable(sh)) return false;
  const int srcWidth = src->GetWidth();
  const int srcHeight = src->GetHeight();
  const int bytes = wholePixels ? 4 : 3;

  if (wholePixels && std::trunc(sx) == 0 && std::trunc(sy) == 0 && sw == static_cast<float>(srcWidth) &&
      sh == static_cast<float>(srcHeight) && srcWidth < w && srcHeight < h && w % srcWidth == 0 && h % srcHeight == 0) {
    // Exact multiples: each source pixel becomes a block, independent of the fixed-point steps.
    const int bw = w / srcWidth, bh = h / srcHeight;
    for (int y = 0; y < h; ++y) {
      const uint8_t* s = src->GetPixelAddress(0, y / bh);
      uint8_t* d = dst->GetPixelAddress(dx, dy + y);
      for (int x = 0; x < w; ++x, d += 4) std::memcpy(d, s + 4 * (x / bw), 4);
    }
    return true;
  }

  const int64_t xStep = ToFixed(sw / static_cast<float>(w));
  const int64_t yStep = ToFixed(sh / static_cast<float>(h));
  const int64_t x0 = ToFixed(sx), y0 = ToFixed(sy);
  // Negative positions would reach left of or above the source; the far sides are clamped.
  if (x0 < 0 || y0 < 0 || xStep < 0 || yStep < 0) return false;
  std::vector<int> columns(static_cast<size_t>(w));
  for (int i = 0; i < w; ++i) {
    const int64_t column = (x0 + i * xStep) >> 16;
    columns[static_cast<size_t>(i)] = static_cast<int>(column < srcWidth - 1 ? column : srcWidth - 1);
  }
  for (int j = 0; j < h; ++j) {
    const int64_t row = (y0 + j * yStep) >> 16;
    const uint8_t* s = src->GetPixelAddress(0, static_cast<int>(row < srcHeight - 1 ? row : srcHeight - 1));
    uint8_t* d = dst->GetPixelAddress(dx, dy + j);
    for (int i = 0; i < w; ++i, d += 4) std::memcpy(d, s + 4 * columns[static_cast<size_t>(i)], bytes);
  }
  return true;
}

namespace {

std::vector<BilinearTap> BilinearTaps(int count, int sourceCount, int start)
{
  std::vector<BilinearTap> taps(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int64_t v = (int64_t{i} * sourceCount * 256) / count + start;
    BilinearTap& t = taps[static_cast<size_t>(i)];
    t.weight = static_cast<int>(v & 255);
    t.index = static_cast<int>(v >> 8);
    if (t.index < 0) {
      t.index = t.next = 0;
    } else if (t.index >= sourceCount - 1) {
      t.index = t.next = sourceCount - 1;
    } else {
      t.next = t.index + 1;
    }
  }
  return taps;
}

}  // namespace

bool CGraph::StretchBilinear(ISurface* dst, float dxf, float dyf, float wf, float hf, ISurface* src, float sxf,
                             float syf, float swf, float shf)
{
  for (float v : {dxf, dyf, wf, hf, sxf, syf, swf, shf})
    if (!IsUsable(v)) return false;
  const int dx = static_cast<int>(dxf), dy = static_cast<int>(dyf);
  const int w = static_cast<int>(wf), h = static_cast<int>(hf);
  const int sx = static_cast<int>(sxf), sy = static_cast<int>(syf);
  const int sw = static_cast<int>(swf), sh = static_cast<int>(shf);
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  if (sw < 1 || sh < 1 || !IsInside(src, sx, sy, sw, sh)) return false;
  const int fx0 = static_cast<int>((sxf - std::trunc(sxf)) * 256.0f);
  const int fy0 = static_cast<int>((syf - std::trunc(syf)) * 256.0f);
  const std::vector<BilinearTap> columns = BilinearTaps(w, sw, fx0);
  const std::vector<BilinearTap> rows = BilinearTaps(h, sh, fy0);

  // The horizontal step of a source row is the same for every destination row that
  // reads it, so it is done once per source row and kept while rows still need it.
  // Its results lie between two bytes, so they are bytes again.
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  std::vector<uint8_t> cache(rowBytes * 2);
  int cached[2] = {-1, -1};
  // `keep` is the other row of the pair, whose slot must survive.
  const auto horizontal = [&](int sourceRow, int keep) -> const uint8_t* {
    for (int k = 0; k < 2; ++k)
      if (cached[k] == sourceRow) return cache.data() + rowBytes * static_cast<size_t>(k);
    const int k = cached[0] == keep ? 1 : 0;
    uint8_t* out = cache.data() + rowBytes * static_cast<size_t>(k);
    BilinearRowAcross(out, src->GetPixelAddress(sx, sy + sourceRow), columns.data(), w);
    cached[k] = sourceRow;
    return out;
  };
  for (int j = 0; j < h; ++j) {
    const BilinearTap& ty = rows[static_cast<size_t>(j)];
    const uint8_t* top = horizontal(ty.index, ty.next);
    const uint8_t* bottom = horizontal(ty.next, ty.index);
    BilinearRowsDown(dst->GetPixelAddress(dx, dy + j), top, bottom, rowBytes, ty.weight);
  }
  return true;
}

}  // namespace graph
