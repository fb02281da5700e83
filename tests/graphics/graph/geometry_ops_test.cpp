// Mirrors, stretches, area averages and blurs against straightforward formulas.
#include <algorithm>
#include <cmath>

#include "tests/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

// The expected picture starts as a copy of the destination's old content and only the rectangle is
// overwritten, so comparing whole surfaces also catches a write outside the rectangle or into
// bytes the operation must leave alone. The fixed-point stretch, bilinear, shrink and radius-rule
// tests below work the same way.
TEST(GeometryOperations, Mirrors)
{
  graph::CGraph g;
  for (const auto& l : kLayouts) {
    const Picture before = RandomPicture(l.dstW, l.dstH, 1);
    const Picture src = RandomPicture(l.srcW, l.srcH, 2);
    struct Case {
      const char* name;
      bool (graph::CGraph::*op)(ISurface*, int, int, ISurface*, int, int, int, int);
      bool flipX, alphaOnly;
    } cases[] = {{"CopyMirrorX", &graph::CGraph::CopyMirrorX, true, false},
                 {"CopyMirrorY", &graph::CGraph::CopyMirrorY, false, false},
                 {"CopyAlphaMirrorX", &graph::CGraph::CopyAlphaMirrorX, true, true},
                 {"CopyAlphaMirrorY", &graph::CGraph::CopyAlphaMirrorY, false, true}};
    for (const auto& c : cases) {
      // Both surfaces are made afresh for every operation, so the output of one mirror is never
      // the background of the next.
      auto d = FromPicture(before);
      auto s = FromPicture(src);
      ASSERT_TRUE((g.*c.op)(d.Get(), l.dx, l.dy, s.Get(), l.sx, l.sy, l.w, l.h));
      Picture expected = before;
      for (int y = 0; y < l.h; ++y)
        for (int x = 0; x < l.w; ++x) {
          // The mirror turns about the middle of the source rectangle, not of the surface. In the
          // third layout (sx 1, w 3) a horizontal flip fills destination column 2 from source
          // column 1 + 3 - 1 - 0 = 3.
          const uint8_t* from = c.flipX ? src.At(l.sx + l.w - 1 - x, l.sy + y) : src.At(l.sx + x, l.sy + l.h - 1 - y);
          uint8_t* to = expected.At(l.dx + x, l.dy + y);
          // The colour mirrors write bytes 0 to 2 and keep the destination's alpha; the alpha
          // mirrors write byte 3 alone.
          for (int k = c.alphaOnly ? 3 : 0; k < (c.alphaOnly ? 4 : 3); ++k) to[k] = from[k];
        }
      ExpectSame(ToPicture(d.Get()), expected, std::string(c.name) + " " + Describe(l));
    }
  }
}

// 16.16 fixed point, cut toward zero rather than rounded: 1.25 gives 65536 + 16384 = 81920, and
// 1.1 gives 65536 + 6553 = 72089.
int64_t Fixed(float v)
{
  const float t = std::trunc(v);
  return static_cast<int64_t>(t) * 65536 + static_cast<int64_t>(std::trunc((v - t) * 65536.0f));
}

// The destination size is in whole pixels, while the source rectangle may start and end between
// pixels.
struct StretchCase {
  int srcW, srcH;
  int w, h;
  float sx, sy, sw, sh;
};

TEST(GeometryOperations, NearestStretchesInFixedPoint)
{
  const StretchCase cases[] = {
      {3, 2, 8, 4, 0, 0, 3, 2},
      {3, 1, 9, 1, 0, 0, 3, 1},
      {5, 7, 3, 2, 1.25f, 0.5f, 3.3f, 5.1f},
      {1, 1, 3, 5, 0, 0, 1, 1},
      {6, 6, 13, 11, 0.7f, 2.9f, 5.2f, 3.0f},
      {4, 4, 2, 2, 3.5f, 3.5f, 9, 9},
  };
  graph::CGraph g;
  for (bool whole : {false, true})
    for (const auto& c : cases) {
      const Picture src = RandomPicture(c.srcW, c.srcH, 3);
      // With the destination at (1, 2), the rectangle ends exactly at the surface's right and
      // bottom edges, and column 0 and rows 0 and 1 must stay as they were.
      const Picture before = RandomPicture(c.w + 1, c.h + 2, 4);
      auto d = FromPicture(before);
      auto s = FromPicture(src);
      const bool ok = whole ? g.StretchNearest(d.Get(), 1, 2, c.w, c.h, s.Get(), c.sx, c.sy, c.sw, c.sh)
                            : g.StretchCopy(d.Get(), 1, 2, c.w, c.h, s.Get(), c.sx, c.sy, c.sw, c.sh);
      ASSERT_TRUE(ok);
      Picture expected = before;
      // The step is cut to 16.16 once and then multiplied by the pixel number, so its lost
      // fraction grows along the row. An implementation that divides afresh for each pixel can
      // pick other source pixels.
      const int64_t xStep = Fixed(c.sw / c.w), yStep = Fixed(c.sh / c.h);
      for (int j = 0; j < c.h; ++j)
        for (int i = 0; i < c.w; ++i) {
          // From 3 source columns to 8 the step is 0.375, or 24576; destination column 3 is at
          // 73728, which shifts down to source column 1.
          const int64_t X = (Fixed(c.sx) + i * xStep) >> 16, Y = (Fixed(c.sy) + j * yStep) >> 16;
          // The source rectangle may run past the surface, and the last row or column is then
          // repeated. In the 4x4 case the start is 3.5 and the step 4.5, so the second pixel lands
          // on 8 and is read from 3.
          const uint8_t* from = src.At(static_cast<int>(std::min<int64_t>(X, c.srcW - 1)),
                                       static_cast<int>(std::min<int64_t>(Y, c.srcH - 1)));
          // StretchNearest copies alpha too; StretchCopy leaves the destination's alpha.
          std::copy(from, from + (whole ? 4 : 3), expected.At(1 + i, 2 + j));
        }
      ExpectSame(ToPicture(d.Get()), expected,
                 std::string(whole ? "StretchNearest " : "StretchCopy ") + std::to_string(c.srcW) + "x" +
                     std::to_string(c.srcH) + " to " + std::to_string(c.w) + "x" + std::to_string(c.h));
    }
}

TEST(GeometryOperations, NearestStretchOfExactMultiplesReplicatesBlocks)
{
  graph::CGraph g;
  const Picture src = RandomPicture(3, 2, 5);
  auto s = FromPicture(src);
  auto d = NewSurface(9, 4);
  ASSERT_TRUE(g.StretchNearest(d.Get(), 0, 0, 9, 4, s.Get(), 0, 0, 3, 2));
  Picture expected(9, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) std::copy(src.At(x / 3, y / 2), src.At(x / 3, y / 2) + 4, expected.At(x, y));
  ExpectSame(ToPicture(d.Get()), expected, "3x2 to 9x4");
}

TEST(GeometryOperations, BilinearInStepsOf256ths)
{
  struct Case {
    int srcW, srcH;
    float dx, dy, w, h, sx, sy, sw, sh;
  } cases[] = {{1, 1, 0, 0, 3, 5, 0, 0, 1, 1},
               {3, 5, 0.5f, 1.9f, 7, 4, 0, 0, 3, 5},
               {8, 8, 1, 1, 3, 2, 2.75f, 1.5f, 5, 6},
               {6, 3, 0, 0, 6, 3, 0, 0, 6, 3},
               {9, 7, 2, 0, 17.8f, 9.2f, 1.1f, 0.3f, 7.9f, 6.6f}};
  graph::CGraph g;
  for (const auto& c : cases) {
    const Picture src = RandomPicture(c.srcW, c.srcH, 8);
    // Fractions of the destination position and size are dropped: 17.8 by 9.2 fills 17 by 9
    // pixels, and a start of (0.5, 1.9) is (0, 1).
    const int W = static_cast<int>(c.w), H = static_cast<int>(c.h), DX = static_cast<int>(c.dx),
              DY = static_cast<int>(c.dy);
    const Picture before = RandomPicture(DX + W + 1, DY + H, 9);
    auto d = FromPicture(before);
    auto s = FromPicture(src);
    ASSERT_TRUE(g.StretchBilinear(d.Get(), c.dx, c.dy, c.w, c.h, s.Get(), c.sx, c.sy, c.sw, c.sh));
    const int SX = static_cast<int>(c.sx), SY = static_cast<int>(c.sy);
    const int SW = static_cast<int>(c.sw), SH = static_cast<int>(c.sh);
    // Only the start of the source rectangle keeps its fraction, in 256ths; the fraction of its
    // size is dropped below.
    const int fx0 = static_cast<int>((c.sx - std::trunc(c.sx)) * 256),
              fy0 = static_cast<int>((c.sy - std::trunc(c.sy)) * 256);
    // Position and blend weight come from one number in 256ths of a source pixel. In the last case
    // (7 source columns to 17, start fraction 25) column 5 gives 8960 / 17 + 25 = 552, which is
    // index 2 with weight 40.
    const auto tap = [](int i, int n, int sourceN, int f0, int& index, int& next, int& weight) {
      const int v = i * sourceN * 256 / n + f0;
      index = v >> 8, weight = v & 255;
      next = index + 1;
      if (index < 0) index = next = 0;
      // The limit is the source rectangle's last pixel, even where the surface goes on. With both
      // taps on the same pixel the weight no longer matters.
      if (index >= sourceN - 1) index = next = sourceN - 1;
    };
    Picture expected = before;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) {
        int xi, xn, fx, yi, yn, fy;
        tap(i, W, SW, fx0, xi, xn, fx);
        tap(j, H, SH, fy0, yi, yn, fy);
        for (int k = 0; k < 4; ++k) {
          const int p00 = src.At(SX + xi, SY + yi)[k], p01 = src.At(SX + xn, SY + yi)[k];
          const int p10 = src.At(SX + xi, SY + yn)[k], p11 = src.At(SX + xn, SY + yn)[k];
          // Across first, then down, each step shifted down on its own; merging them into one
          // weighted sum would change the rounding. The shift rounds a negative product down: from
          // 200 to 101 at weight 128 is -49.5, taken as -50, giving 150.
          const int top = p00 + ((p01 - p00) * fx >> 8), bottom = p10 + ((p11 - p10) * fx >> 8);
          expected.At(DX + i, DY + j)[k] = static_cast<uint8_t>(top + ((bottom - top) * fy >> 8));
        }
      }
    ExpectSame(ToPicture(d.Get()), expected, "bilinear " + std::to_string(W) + "x" + std::to_string(H));
  }
}

// Exact area weights, computed here over every source pixel without precomputed bounds.
TEST(GeometryOperations, ShrinkAveragesExactAreas)
{
  struct Case {
    int w, h, sx, sy, sw, sh;
  } cases[] = {{1, 1, 0, 0, 2, 1}, {1, 1, 0, 0, 1, 1}, {3, 5, 1, 0, 7, 9},
               {2, 2, 0, 1, 6, 4}, {4, 3, 2, 2, 4, 3}, {3, 2, 0, 0, 10, 7}};
  graph::CGraph g;
  for (bool withAlpha : {false, true})
    for (const auto& c : cases) {
      const Picture src = RandomPicture(12, 11, 13);
      const Picture before = RandomPicture(c.w + 2, c.h + 1, 14);
      auto d = FromPicture(before);
      auto s = FromPicture(src);
      ASSERT_TRUE(withAlpha ? g.ShrinkColorAlpha(d.Get(), 2, 1, c.w, c.h, s.Get(), c.sx, c.sy, c.sw, c.sh)
                            : g.ShrinkColor(d.Get(), 2, 1, c.w, c.h, s.Get(), c.sx, c.sy, c.sw, c.sh));
      Picture expected = before;
      // Without the floor at zero, two negative overlaps, across and down, would multiply into a
      // positive weight for a pixel that is not touched at all.
      const auto overlap = [](int64_t a0, int64_t a1, int64_t b0, int64_t b1) {
        return std::max<int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
      };
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          for (int k = 0; k < (withAlpha ? 4 : 3); ++k) {
            int64_t sum = 0;
            // Lengths are scaled so that both grids fall on whole numbers: a source pixel is c.w
            // units wide and a destination pixel c.sw. From 7 columns to 3, destination column 1
            // spans 7 to 14 and takes 2, 3 and 2 units of source columns 2, 3 and 4.
            for (int j = 0; j < c.sh; ++j)
              for (int i = 0; i < c.sw; ++i)
                sum += overlap(i * c.w, (i + 1) * c.w, x * c.sw, (x + 1) * c.sw) *
                       overlap(j * c.h, (j + 1) * c.h, y * c.sh, (y + 1) * c.sh) * src.At(c.sx + i, c.sy + j)[k];
            // The weights of one destination pixel add up to c.sw * c.sh, so this is the exact
            // mean, rounded down.
            expected.At(2 + x, 1 + y)[k] = static_cast<uint8_t>(sum / (c.sw * c.sh));
          }
      ExpectSame(ToPicture(d.Get()), expected, "shrink " + std::to_string(c.sw) + "x" + std::to_string(c.sh));
    }
}

// A box of 2r + 1 samples with the edge samples repeated, r from the radius rule.
TEST(GeometryOperations, BoxBlurWithItsRadiusRule)
{
  // The radius used depends on the line's length: 9 on a length of 7 runs as 2, and 15 on 30 runs
  // as 14. A radius of 0 runs as 1 on lengths 7 and 3, while lengths 1 and 2 end at 0, a plain
  // copy of the colours.
  struct Case {
    int length, lines, radius, effective;
  } cases[] = {{2, 3, 1, 0},  {2, 1, 5, 0}, {7, 2, 9, 2}, {7, 3, 0, 1},    {3, 2, 0, 1},
               {16, 3, 3, 3}, {1, 4, 2, 0}, {5, 5, 2, 1}, {30, 2, 14, 14}, {30, 2, 15, 14}};
  graph::CGraph g;
  for (bool down : {false, true})
    for (const auto& c : cases) {
      const int w = down ? c.lines : c.length, h = down ? c.length : c.lines;
      const Picture src = RandomPicture(w + 1, h + 2, 15);
      const Picture before = RandomPicture(w + 2, h, 16);
      auto d = FromPicture(before);
      auto s = FromPicture(src);
      ASSERT_TRUE(down ? g.BlurY(d.Get(), 2, 0, s.Get(), 1, 2, w, h, c.radius)
                       : g.BlurX(d.Get(), 2, 0, s.Get(), 1, 2, w, h, c.radius));
      Picture expected = before;
      const int r = c.effective;
      for (int line = 0; line < c.lines; ++line)
        for (int at = 0; at < c.length; ++at)
          for (int k = 0; k < 3; ++k) {
            int sum = 0;
            for (int o = -r; o <= r; ++o) {
              // Samples are held within the rectangle, so the source pixels beside it must not
              // bleed in. For length 7 and radius 2, the first pixel averages samples 0, 0, 0, 1
              // and 2.
              const int q = std::clamp(at + o, 0, c.length - 1);
              sum += down ? src.At(1 + line, 2 + q)[k] : src.At(1 + q, 2 + line)[k];
            }
            (down ? expected.At(2 + line, at) : expected.At(2 + at, line))[k] = static_cast<uint8_t>(sum / (2 * r + 1));
          }
      ExpectSame(ToPicture(d.Get()), expected,
                 std::string(down ? "BlurY" : "BlurX") + " length " + std::to_string(c.length) + " radius " +
                     std::to_string(c.radius));
    }
}

Picture Transposed(const Picture& p)
{
  Picture t(p.height, p.width);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) std::copy_n(p.At(x, y), 4, t.At(y, x));
  return t;
}

// The blur down goes row after row; across, and down over a rectangle sharing bytes with its
// source, line by line. Down must give the bytes across gives on the transposed pictures,
// for boxes from 1 tap past the largest summed in 16 bits, on random pictures where the
// rectangle is a part of each surface.
TEST(GeometryOperations, BoxBlurDownMatchesAcrossOnTransposedPictures)
{
  graph::CGraph g;
  // Radius 128 makes a box of 257 taps, whose largest sum, 255 * 257 = 65535, just fits 16 bits;
  // radius 129 can reach 66045. The heights are large enough for these boxes to fit.
  struct Case {
    int w, h, radius;
  } cases[] = {{1, 1, 1}, {5, 2, 1}, {13, 9, 3}, {64, 300, 1}, {37, 300, 128}, {9, 300, 129}, {3, 600, 260}};
  uint32_t seed = 40;
  for (const auto& c : cases) {
    const Picture src = RandomPicture(c.w + 3, c.h + 1, ++seed);
    const Picture before = RandomPicture(c.w + 1, c.h + 2, ++seed);
    auto d = FromPicture(before);
    auto s = FromPicture(src);
    ASSERT_TRUE(g.BlurY(d.Get(), 1, 2, s.Get(), 3, 1, c.w, c.h, c.radius));
    auto dt = FromPicture(Transposed(before));
    auto st = FromPicture(Transposed(src));
    // Every x and y pair swaps along with the pictures, and so do width and height, so both calls
    // cover the same pixels.
    ASSERT_TRUE(g.BlurX(dt.Get(), 2, 1, st.Get(), 1, 3, c.h, c.w, c.radius));
    ExpectSame(ToPicture(d.Get()), Transposed(ToPicture(dt.Get())),
               std::to_string(c.w) + "x" + std::to_string(c.h) + " radius " + std::to_string(c.radius));
  }
  // In place, down over its own rows: the line by line bytes, as before.
  const Picture picture = RandomPicture(20, 30, 60);
  auto d = FromPicture(picture);
  auto t = FromPicture(Transposed(picture));
  // Source and destination are the same surface here, so a row written too early would be read
  // back as source. The same blur across, also in place, supplies the expected bytes.
  ASSERT_TRUE(g.BlurY(d.Get(), 0, 0, d.Get(), 0, 0, 20, 30, 2));
  ASSERT_TRUE(g.BlurX(t.Get(), 0, 0, t.Get(), 0, 0, 30, 20, 2));
  ExpectSame(ToPicture(d.Get()), Transposed(ToPicture(t.Get())), "in place");
}

}  // namespace
}  // namespace graphics_test
