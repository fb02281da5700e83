// Copies, mirrors and fills.
#include <cstdint>
#include <cstring>

#include "graphics/graph/fill_rows.h"
#include "graphics/graph/graph.h"
#include "graphics/graph/rect_check.h"

namespace graph {
namespace {

// Byte 3 stays as it was, so colour copies keep the destination's own alpha.
inline void CopyColorBytes(uint8_t* d, const uint8_t* s)
{
  d[0] = s[0];
  d[1] = s[1];
  d[2] = s[2];
}

}  // namespace

bool CGraph::Copy(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  // Returns from the method unless the area is usable. An empty rectangle is tested first and
  // answers true even when a surface is null; a null, non-32-bit or too small surface answers
  // false.
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  // memmove: a copy within one surface may overlap.
  const size_t bytes = static_cast<size_t>(w) * 4;
  // Moving down within one surface has to start at the last row, or rows would be overwritten
  // before they are read. With sy 0, dy 1 and h 3, row 2 goes to 3, then 1 to 2, then 0 to 1. In
  // the other cases top to bottom is right, and memmove deals with sideways overlap inside a row.
  if (dst == src && dy > sy) {
    for (int y = h - 1; y >= 0; --y)
      std::memmove(dst->GetPixelAddress(dx, dy + y), src->GetPixelAddress(sx, sy + y), bytes);
    return true;
  }
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) { std::memmove(d, s, bytes); });
  return true;
}

bool CGraph::CopyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  // Has to come before HasAlpha is called, because it is what turns away a null destination.
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  // The SIMD path moves whole pixels when the destination's alpha is not part of its picture.
  if (m_sse2 && !dst->HasAlpha()) return Copy(dst, dx, dy, src, sx, sy, w, h);
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    for (int x = 0; x < w; ++x, d += 4, s += 4) CopyColorBytes(d, s);
  });
  return true;
}

bool CGraph::CopyAlphaChannel(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    // Only byte 3 of each pixel is written; the destination's colour stays.
    for (int x = 0; x < w; ++x) d[4 * x + 3] = s[4 * x + 3];
  });
  return true;
}

bool CGraph::CopyAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  // Needs no guard of its own, as the call makes the same checks and its answer is passed on.
  return CopyAlphaChannel(dst, dx, dy, src, sx, sy, w, h);
}

bool CGraph::CopyMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    // Counts back from the rectangle's last column: with w 4, x 0 reads column 3 and x 3 reads
    // column 0. Alpha is not mirrored along with the colour; that takes CopyAlphaMirrorX.
    for (int x = 0; x < w; ++x) CopyColorBytes(d + 4 * x, s + 4 * (w - 1 - x));
  });
  return true;
}

bool CGraph::CopyAlphaMirrorX(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    for (int x = 0; x < w; ++x) d[4 * x + 3] = s[4 * (w - 1 - x) + 3];
  });
  return true;
}

bool CGraph::CopyMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst->GetPixelAddress(dx, dy + y);
    // Rows are read from the bottom up: with sy 10 and h 3, y 0 reads row 12 and y 2 reads row 10.
    const uint8_t* s = src->GetPixelAddress(sx, sy + h - 1 - y);
    for (int x = 0; x < w; ++x, d += 4, s += 4) CopyColorBytes(d, s);
  }
  return true;
}

bool CGraph::CopyAlphaMirrorY(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst->GetPixelAddress(dx, dy + y);
    const uint8_t* s = src->GetPixelAddress(sx, sy + h - 1 - y);
    for (int x = 0; x < w; ++x) d[4 * x + 3] = s[4 * x + 3];
  }
  return true;
}

bool CGraph::FillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  // Out-of-range input saturates instead of wrapping: 300 becomes 255 and -5 becomes 0.
  const uint8_t c[3] = {ClampByte(r), ClampByte(g), ClampByte(b)};
  // The SIMD path stores whole pixels, opaque, when alpha is not part of the picture.
  if (m_sse2 && !dst->HasAlpha()) return FillColorAlpha(dst, dx, dy, w, h, c[0], c[1], c[2], 255);
  // Red sits in the low byte and the top byte is 0: 1, 2, 3 gives 0x030201.
  const uint32_t colour = uint32_t{c[0]} | uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16;
  const FillColorRowFn row = ChooseFillColorRow(m_sse2);
  for (int y = 0; y < h; ++y) row(dst->GetPixelAddress(dx, dy + y), static_cast<size_t>(w), colour);
  return true;
}

bool CGraph::FillAlpha(ISurface* dst, int dx, int dy, int w, int h, int a)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  // The low eight bits, not clamped: 256 stores 0 and -1 stores 255.
  const auto value = static_cast<uint8_t>(a);
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst->GetPixelAddress(dx, dy + y);
    for (int x = 0; x < w; ++x) d[4 * x + 3] = value;
  }
  return true;
}

bool CGraph::FillColorAlpha(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int a)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  // Alpha is clamped here, unlike in FillAlpha, so 256 stores 255 and not 0.
  const uint8_t bytes[4] = {ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(a)};
  for (int y = 0; y < h; ++y) {
    uint8_t* d = dst->GetPixelAddress(dx, dy + y);
    for (int x = 0; x < w; ++x) std::memcpy(d + 4 * x, bytes, 4);
  }
  return true;
}

}  // namespace graph
