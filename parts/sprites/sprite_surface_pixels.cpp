// The pixel operations of the sprite surface: every write goes to the private surface
// (GetSurface), inside a rectangle clipped to it.
#include <algorithm>
#include <cstdlib>

#include "parts/sprites/sprite_services.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {
namespace {

// Channels below 0 become 0 and those above 255 become 255, so -20 gives 0 and 300 gives 255.
int32_t ClampByte(int32_t v) { return std::clamp(v, 0, 255); }

// A half-open range: `low` belongs to it, `high` is one past its end.
struct SSpan {
  int64_t low, high;
};
// A negative size reaches back from `at`, so at 10 with size -4 gives 6..10. The sum is made in 64
// bits, since `at` + `size` can leave the int32_t range.
SSpan Normalise(int32_t at, int32_t size)
{
  const int64_t a = at, b = int64_t{at} + size;
  return {std::min(a, b), std::max(a, b)};
}

// Moves the end (x, y) along the line from (ox, oy) until its first coordinate is `border`.
void MoveOnto(int64_t& x, int64_t& y, int64_t ox, int64_t oy, int64_t border)
{
  // Guards the division below, which has no answer when both points share the first coordinate.
  if (x == ox) return;
  // y must be worked out before x is overwritten, because the slope needs the old x. From (-10, 0)
  // towards (10, 20) with border 0 it gives 20 + (-20 * -10) / -20 = 10.
  y = oy + (y - oy) * (border - ox) / (x - ox);
  x = border;
}

// Clips the segment to columns 0..w-1 and rows 0..h-1; false when nothing of it is left.
bool ClipLine(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, int64_t w, int64_t h)
{
  // Drops segments with both ends beyond the same edge.
  const auto outside = [](int64_t a, int64_t b, int64_t last) { return (a < 0 && b < 0) || (a > last && b > last); };
  if (outside(x1, x2, w - 1) || outside(y1, y2, h - 1)) return false;
  const auto clipAxis = [](int64_t& a1, int64_t& b1, int64_t& a2, int64_t& b2, int64_t last) {
    // Each end is moved along the line through the ends as they came in; using the already moved
    // first end for the second would add its rounding.
    const int64_t oa1 = a1, ob1 = b1, oa2 = a2, ob2 = b2;
    if (a1 < 0) MoveOnto(a1, b1, oa2, ob2, 0);
    if (a1 > last) MoveOnto(a1, b1, oa2, ob2, last);
    if (a2 < 0) MoveOnto(a2, b2, oa1, ob1, 0);
    if (a2 > last) MoveOnto(a2, b2, oa1, ob1, last);
  };
  clipAxis(x1, y1, x2, y2, w - 1);
  // The same steps with the axes exchanged, on the segment that the column pass has already cut.
  clipAxis(y1, x1, y2, x2, h - 1);
  // A slanted segment can miss a corner and still pass the first test. In a 10 by 10 area, (-5, 3)
  // to (3, -5) ends with both points at (-2, 0), which is rejected here.
  const auto inside = [&](int64_t x, int64_t y) { return x >= 0 && x < w && y >= 0 && y < h; };
  return inside(x1, y1) && inside(x2, y2);
}

}  // namespace

// Cuts the rectangle to the picture and makes a negative size positive. In a width of 100, x -10
// with w 30 becomes 0 and 20; x 120 with w 10 becomes 100 and 0, so a rectangle wholly outside
// comes out empty. Without a drawable the arguments stay unchanged.
void CSpriteSurface::ClipRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h) const
{
  if (!m_drawable) return;
  const int64_t W = GetWidth(), H = GetHeight();
  const SSpan sx = Normalise(x, w), sy = Normalise(y, h);
  const int64_t x1 = std::clamp<int64_t>(sx.low, 0, W), x2 = std::clamp<int64_t>(sx.high, 0, W);
  const int64_t y1 = std::clamp<int64_t>(sy.low, 0, H), y2 = std::clamp<int64_t>(sy.high, 0, H);
  x = static_cast<int32_t>(x1);
  w = static_cast<int32_t>(x2 - x1);
  y = static_cast<int32_t>(y1);
  h = static_cast<int32_t>(y2 - y1);
}

// True for an empty rectangle and for one that crosses an edge. It cuts nothing itself, and a
// negative size is judged by the area it covers.
bool CSpriteSurface::IsRectUnusable(int32_t x, int32_t y, int32_t w, int32_t h) const
{
  if (!m_drawable) return true;
  const SSpan sx = Normalise(x, w), sy = Normalise(y, h);
  return sx.low < 0 || sy.low < 0 || sx.high > GetWidth() || sy.high > GetHeight() || sx.low == sx.high ||
         sy.low == sy.high;
}

// Rewrites the caller's rectangle, so the values must be used after this call and not before.
// After the cut an empty rectangle is what still fails the test. The surface is requested last, so
// a call with nothing to write doesn't ask for it.
ISurface* CSpriteSurface::PrepareRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
  if (!m_drawable) return nullptr;
  ClipRect(x, y, w, h);
  if (IsRectUnusable(x, y, w, h)) return nullptr;
  return GetSurface();
}

// The graph is tested first: without one, neither the rectangle nor the private surface is
// touched.
bool CSpriteSurface::FillColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
  IGraph* graph = m_services->graph;
  ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;
  return s && graph->FillColor(s, x, y, w, h, ClampByte(r), ClampByte(g), ClampByte(b));
}

bool CSpriteSurface::FillAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t a)
{
  IGraph* graph = m_services->graph;
  ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;
  return s && graph->FillAlpha(s, x, y, w, h, a);
}

bool CSpriteSurface::FillBlend(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                               int32_t rate)
{
  IGraph* graph = m_services->graph;
  ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;
  return s && graph->BlendFillColor(s, x, y, w, h, ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(rate));
}

bool CSpriteSurface::FillWithAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                                   int32_t a)
{
  IGraph* graph = m_services->graph;
  ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;
  return s && graph->FillColorAlpha(s, x, y, w, h, ClampByte(r), ClampByte(g), ClampByte(b), ClampByte(a));
}

bool CSpriteSurface::MultiplyAlpha(int32_t x, int32_t y, int32_t w, int32_t h, int32_t value)
{
  ISurface* s = PrepareRect(x, y, w, h);
  if (!s) return false;
  // Only the low byte of the factor counts: 255 keeps the alpha, 0 clears it, and 256 acts as 0.
  const uint32_t v = static_cast<uint32_t>(value) & 0xFF;
  for (int32_t row = 0; row < h; ++row) {
    // The address is fetched anew for each row, so nothing is assumed about the distance between
    // rows.
    uint8_t* p = s->GetPixelAddress(x, y + row);
    // Alpha is the fourth byte of a pixel. The division rounds down: 200 with factor 128 gives
    // 25600 / 255 = 100.
    for (int32_t i = 0; i < w; ++i, p += 4) p[3] = static_cast<uint8_t>(p[3] * v / 255);
  }
  return true;
}

bool CSpriteSurface::Grayscale(int32_t x, int32_t y, int32_t w, int32_t h)
{
  ISurface* s = PrepareRect(x, y, w, h);
  if (!s) return false;
  for (int32_t row = 0; row < h; ++row) {
    uint8_t* p = s->GetPixelAddress(x, y + row);
    for (int32_t i = 0; i < w; ++i, p += 4) {
      // The weights add up to 1024, so the shift by 10 brings the sum back to a byte: white stays
      // 255 and pure red gives 78030 >> 10 = 76. The result is held apart because all three
      // channels are read before one is overwritten.
      const uint8_t grey = static_cast<uint8_t>((306 * p[0] + 601 * p[1] + 117 * p[2]) >> 10);
      p[0] = p[1] = p[2] = grey;
    }
  }
  return true;
}

// One body for the five operations that read another surface. They return false without a graph or
// when nothing is left of the rectangle, otherwise whatever the graph call returns.
#define BRENVIK_SOURCE_OP(Name, GraphCall)                                                \
  bool CSpriteSurface::Name(int32_t x, int32_t y, ISurface* source, int32_t w, int32_t h) \
  {                                                                                       \
    IGraph* graph = m_services->graph;                                                    \
    ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;                              \
    return s && graph->GraphCall(s, x, y, source, 0, 0, w, h);                            \
  }
BRENVIK_SOURCE_OP(Blend, BlendBySourceAlpha)
BRENVIK_SOURCE_OP(AlphaBlend, AlphaBlend)
BRENVIK_SOURCE_OP(Copy, Copy)
BRENVIK_SOURCE_OP(CopyAlpha, CopyAlpha)
BRENVIK_SOURCE_OP(CopyColor, CopyColor)
#undef BRENVIK_SOURCE_OP

bool CSpriteSurface::ScratchCombine(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b,
                                    bool add)
{
  IGraph* graph = m_services->graph;
  ISurface* s = graph ? PrepareRect(x, y, w, h) : nullptr;
  if (!s) return false;
  // The graph's add and multiply take their second operand from a surface, so the single colour is
  // first painted onto a temporary one.
  CSpriteSurface scratch(*m_services);
  // As large as the target, so that the same x and y are valid in both surfaces.
  if (!scratch.CreateColorSurface(s->GetWidth(), s->GetHeight())) return false;
  ISurface* colour = scratch.GetSurface();
  if (!colour ||
      !graph->FillColor(colour, 0, 0, s->GetWidth(), s->GetHeight(), ClampByte(r), ClampByte(g), ClampByte(b)))
    return false;
  return add ? graph->AddColor(s, x, y, colour, x, y, w, h) : graph->MultiplyColor(s, x, y, colour, x, y, w, h);
}

bool CSpriteSurface::AddColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
  return ScratchCombine(x, y, w, h, r, g, b, true);
}

bool CSpriteSurface::MultiplyColor(int32_t x, int32_t y, int32_t w, int32_t h, int32_t r, int32_t g, int32_t b)
{
  return ScratchCombine(x, y, w, h, r, g, b, false);
}

// Writes bytes 0 to 2 of each pixel and leaves its alpha alone.
bool CSpriteSurface::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b)
{
  const uint8_t value[3] = {static_cast<uint8_t>(ClampByte(r)), static_cast<uint8_t>(ClampByte(g)),
                            static_cast<uint8_t>(ClampByte(b))};
  return Line(x1, y1, x2, y2, value, 0, 3);
}

bool CSpriteSurface::DrawLineAlpha(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t a)
{
  ISurface* s = GetSurface();
  if (!s) return false;
  // A surface without alpha has nothing to change, which counts as success.
  if (!s->HasAlpha()) return true;
  const uint8_t value = static_cast<uint8_t>(ClampByte(a));
  return Line(x1, y1, x2, y2, &value, 3, 1);
}

// Writes `count` bytes from `value`, starting at byte `first` of each pixel on the line. The
// position across the longer axis is kept in 1/256 pixel.
bool CSpriteSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* value, int first, int count)
{
  ISurface* s = GetSurface();
  if (!s) return false;
  const int64_t W = s->GetWidth(), H = s->GetHeight();
  // The upper limit is one past the last column or row, so a line wholly beyond the right or
  // bottom edge has both ends there and ClipLine rejects it.
  int64_t ax = std::clamp<int64_t>(x1, 0, W), ay = std::clamp<int64_t>(y1, 0, H);
  int64_t bx = std::clamp<int64_t>(x2, 0, W), by = std::clamp<int64_t>(y2, 0, H);
  if (!ClipLine(ax, ay, bx, by, W, H)) return false;
  // Checks no bounds; it relies on ClipLine having put both ends inside.
  const auto plot = [&](int64_t x, int64_t y) {
    uint8_t* p = s->GetPixelAddress(static_cast<int>(x), static_cast<int>(y)) + first;
    for (int i = 0; i < count; ++i) p[i] = value[i];
  };
  const int64_t dx = bx - ax, dy = by - ay;
  // Stepping along the longer axis leaves no gaps. The ends are swapped where needed so that the
  // loop counts up and the divisor is positive.
  if (std::llabs(dy) < std::llabs(dx)) {
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    // From (0, 0) to (4, 2) the step is 128, which gives rows 0, 0, 1, 1, 2. Rounding towards zero
    // keeps the row between those of the two ends.
    const int64_t step = (by - ay) * 256 / (bx - ax);
    int64_t fy = ay * 256;
    for (int64_t x = ax; x <= bx; ++x, fy += step) plot(x, fy >> 8);
  } else if (dy != 0) {
    // Steep lines and exact diagonals step by row.
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int64_t step = (bx - ax) * 256 / (by - ay);
    int64_t fx = ax * 256;
    for (int64_t y = ay; y <= by; ++y, fx += step) plot(fx >> 8, y);
  } else {
    // Both differences are zero here, so the line is a single pixel.
    plot(ax, ay);
  }
  return true;
}

}  // namespace parts::sprites
