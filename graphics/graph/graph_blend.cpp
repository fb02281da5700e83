// Blends and colour arithmetic through the blend and saturation tables.
#include "graphics/graph/blend_rows.h"
#include "graphics/graph/fill_rows.h"
#include "graphics/graph/graph.h"
#include "graphics/graph/rect_check.h"

namespace graph {
namespace {

// The SIMD variant halves the alpha first: d + floor(floor(a / 2) x (s - d) / 128).
inline uint8_t BlendBySourceHalved(int d, int s, int a)
{
  // The shift rounds towards minus infinity, so falling values land lower than rising ones: at a =
  // 255, d = 200 and s = 100 give 200 - 100 = 100, but d = 100 and s = 200 give only 199.
  return static_cast<uint8_t>(d + (((a >> 1) * (s - d)) >> 7));
}

}  // namespace

// Mixes the colour bytes through two table rows whose indices add up to 255, which keeps each sum
// within a byte. At rate 128, s = 200 and d = 100 give 100 + 49 = 149; rate 0 leaves d and rate
// 255 copies s.
bool CGraph::BlendColorRate(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int rate)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  // A rate outside 0..255 would index past the table.
  const uint8_t rateByte = ClampByte(rate);
  const uint8_t* mine = m_tables.blend[rateByte];
  const uint8_t* theirs = m_tables.blend[255 - rateByte];
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    for (int x = 0; x < w; ++x, d += 4, s += 4)
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(mine[s[c]] + theirs[d[c]]);
  });
  return true;
}

bool CGraph::AddColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  const uint8_t* saturate = m_tables.saturate;
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    // Two bytes add up to at most 510, the last index of the table.
    for (int x = 0; x < w; ++x, d += 4, s += 4)
      for (int c = 0; c < 3; ++c) d[c] = saturate[d[c] + s[c]];
  });
  return true;
}

bool CGraph::BlendBySourceAlpha(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  const size_t count = static_cast<size_t>(w);
  // The three paths differ in the alpha byte they leave: this one writes 0, the SSE one blends it,
  // the last keeps it. SSE2 must be tested first, since both flags may be set.
  if (!dst->HasAlpha() && m_sse2) {
    ForEachRow(dst, dx, dy, src, sx, sy, h,
               [&](uint8_t* d, const uint8_t* s) { BlendRowBySourceAlphaHalved(d, s, count); });
  } else if (!dst->HasAlpha() && m_sse) {
    // The SSE path blends the alpha byte towards the source's alpha as well.
    ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
      for (int x = 0; x < w; ++x, d += 4, s += 4) {
        const int a = s[3];
        for (int c = 0; c < 4; ++c) d[c] = BlendBySourceHalved(d[c], s[c], a);
      }
    });
  } else {
    ForEachRow(dst, dx, dy, src, sx, sy, h,
               [&](uint8_t* d, const uint8_t* s) { BlendRowBySourceAlpha(d, s, count, AlphaRule::Keep); });
  }
  return true;
}

bool CGraph::AlphaBlend(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  const size_t count = static_cast<size_t>(w);
  // Taking the larger alpha means that drawing over an opaque pixel leaves it opaque. Neither
  // HasAlpha nor the processor flags are consulted here.
  ForEachRow(dst, dx, dy, src, sx, sy, h,
             [&](uint8_t* d, const uint8_t* s) { BlendRowBySourceAlpha(d, s, count, AlphaRule::Max); });
  return true;
}

bool CGraph::FillColorByAlphaMask(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h, int r,
                                  int g, int b)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  const uint8_t colour[3] = {ClampByte(r), ClampByte(g), ClampByte(b)};
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    for (int x = 0; x < w; ++x, d += 4, s += 4) {
      const int a = s[3];
      // Both shortcuts give what the tables would: at a = 0 the colour's share is 0 and d stays
      // whole, at 255 the reverse.
      if (a == 0) continue;
      if (a == 255) {
        d[0] = colour[0], d[1] = colour[1], d[2] = colour[2];
        continue;
      }
      const uint8_t* keep = m_tables.blend[255 - a];
      // The table is symmetric, so [colour][a] equals [a][colour] and the sum cannot pass 255.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(keep[d[c]] + m_tables.blend[colour[c]][a]);
    }
  });
  return true;
}

// Scales each colour byte by s / 255, rounded down: 255 in the source leaves d, 0 clears it, and
// 128 times 128 gives 64. Alpha is untouched.
bool CGraph::MultiplyColor(ISurface* dst, int dx, int dy, ISurface* src, int sx, int sy, int w, int h)
{
  BRENVIK_GRAPH_GUARD(CheckAreas(dst, dx, dy, src, sx, sy, w, h));
  ForEachRow(dst, dx, dy, src, sx, sy, h, [&](uint8_t* d, const uint8_t* s) {
    for (int x = 0; x < w; ++x, d += 4, s += 4)
      for (int c = 0; c < 3; ++c) d[c] = m_tables.blend[d[c]][s[c]];
  });
  return true;
}

bool CGraph::BlendFillColor(ISurface* dst, int dx, int dy, int w, int h, int r, int g, int b, int rate)
{
  BRENVIK_GRAPH_GUARD(CheckArea(dst, dx, dy, w, h));
  // Each colour byte becomes T[rate][colour] + T[255 - rate][d]; the rows compute the
  // second term exactly as the table holds it.
  const uint8_t rateByte = ClampByte(rate);
  const uint8_t* mine = m_tables.blend[rateByte];
  // The colour's share is the same for every pixel, so it is looked up once and packed, one byte
  // per channel. At rate 64, a component of 200 adds 50, and d = 100 keeps 74, giving 124.
  const uint32_t added =
      uint32_t{mine[ClampByte(r)]} | uint32_t{mine[ClampByte(g)]} << 8 | uint32_t{mine[ClampByte(b)]} << 16;
  // With the flag set, the choice may go beyond SSE2 to a wider kernel the processor supports;
  // without it the plain row runs.
  const BlendFillRowFn row = ChooseBlendFillRow(m_sse2);
  for (int y = 0; y < h; ++y)
    row(dst->GetPixelAddress(dx, dy + y), static_cast<size_t>(w), added, static_cast<uint8_t>(255 - rateByte));
  return true;
}

}  // namespace graph
