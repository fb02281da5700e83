// The per-pixel operations against their formulas, on every processor-flag set and on
// destinations with and without alpha.
#include <algorithm>
#include <functional>

#include "tests/graphics/graph/graph_fixture.h"

namespace graphics_test {
namespace {

// A table row pairs a call on whole surfaces with the arithmetic expected for one pixel. The
// formula edits d in place, so a byte it leaves alone must also be left alone by the operation.
struct PixelCase {
  const char* name;
  std::function<bool(graph::CGraph&, ISurface*, ISurface*, const Layout&)> call;
  // d is the destination pixel to change, s the source pixel.
  std::function<void(uint8_t* d, const uint8_t* s, bool dstAlpha, const Flags&)> formula;
};

// __VA_OPT__ adds the comma only when there are extra arguments, so both CALL2(Copy) and
// CALL2(BlendColorRate, 77) expand to valid calls. CALL1 below has a fixed comma and needs at
// least one.
#define CALL2(op, ...)                                                              \
  [](graph::CGraph& g, ISurface* d, ISurface* s, const Layout& l) {                 \
    return g.op(d, l.dx, l.dy, s, l.sx, l.sy, l.w, l.h __VA_OPT__(, ) __VA_ARGS__); \
  }
#define CALL1(op, ...) \
  [](graph::CGraph& g, ISurface* d, ISurface*, const Layout& l) { return g.op(d, l.dx, l.dy, l.w, l.h, __VA_ARGS__); }

// Leaves d[3] alone. Byte c is overwritten as soon as f(c) returns, so f may read d[c] but not the
// old value of a lower channel. The cast keeps just the low eight bits, so f must do its own
// clamping.
void Colour(uint8_t* d, const std::function<int(int c)>& f)
{
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(f(c));
}

const PixelCase kCases[] = {
    {"CopyColor", CALL2(CopyColor),
     [](uint8_t* d, const uint8_t* s, bool alpha, const Flags& f) {
       // The SIMD path copies the alpha byte too when it is not part of the picture.
       std::copy(s, s + (f.sse2 && !alpha ? 4 : 3), d);
     }},
    {"Copy", CALL2(Copy), [](uint8_t* d, const uint8_t* s, bool, const Flags&) { std::copy(s, s + 4, d); }},
    {"CopyAlphaChannel", CALL2(CopyAlphaChannel),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) { d[3] = s[3]; }},
    {"CopyAlpha", CALL2(CopyAlpha), [](uint8_t* d, const uint8_t* s, bool, const Flags&) { d[3] = s[3]; }},
    {"BlendColorRate 0", CALL2(BlendColorRate, 0), [](uint8_t*, const uint8_t*, bool, const Flags&) {}},
    {"BlendColorRate 255", CALL2(BlendColorRate, 255),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) { std::copy(s, s + 3, d); }},
    {"BlendColorRate 77", CALL2(BlendColorRate, 77),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) {
       Colour(d, [&](int c) { return T(77, s[c]) + T(178, d[c]); });
     }},
    {"BlendColorRate 300 (as 255)", CALL2(BlendColorRate, 300),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) { std::copy(s, s + 3, d); }},
    {"AddColor", CALL2(AddColor),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) {
       // Saturates: 200 + 100 gives 255, where the cast in Colour alone would leave 300 - 256 =
       // 44.
       Colour(d, [&](int c) { return std::min(d[c] + s[c], 255); });
     }},
    {"BlendBySourceAlpha", CALL2(BlendBySourceAlpha),
     [](uint8_t* d, const uint8_t* s, bool alpha, const Flags& f) {
       const int a = s[3];
       // Here the full source alpha is used over 256 and d[3] keeps its value. The difference can
       // be negative, so the division goes through FloorDiv; a plain / would round towards zero.
       if (alpha || !f.sse) {
         Colour(d, [&](int c) { return d[c] + FloorDiv(a * (s[c] - d[c]), 256); });
         return;
       }
       // SSE without SSE2 blends the alpha byte like a colour. With SSE2 the three colours are
       // blended and the fourth byte is then cleared.
       const int bytes = f.sse2 ? 3 : 4;
       // Halving drops the lowest bit of alpha, so the result differs from the branch above: for a
       // = 255, s = 255, d = 0 this gives 127 * 255 / 128 = 253, the other 254. An alpha of 1
       // becomes 0 and blends nothing.
       for (int c = 0; c < bytes; ++c) d[c] = static_cast<uint8_t>(d[c] + FloorDiv(a / 2 * (s[c] - d[c]), 128));
       if (f.sse2) d[3] = 0;
     }},
    {"AlphaBlend", CALL2(AlphaBlend),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) {
       Colour(d, [&](int c) { return d[c] + FloorDiv(s[3] * (s[c] - d[c]), 256); });
       // The larger alpha wins, so a source alpha of 0 leaves the whole pixel unchanged.
       d[3] = std::max(d[3], s[3]);
     }},
    {"FillColorByAlphaMask", CALL2(FillColorByAlphaMask, 10, 200, 99),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) {
       // The source serves as a mask through its alpha alone. Both ends are exact: 0 keeps the
       // pixel and 255 writes the colour itself; in between, two separately weighted terms are
       // added.
       const int a = s[3], rgb[3] = {10, 200, 99};
       if (a == 0) return;
       Colour(d, [&](int c) { return a == 255 ? rgb[c] : T(255 - a, d[c]) + T(rgb[c], a); });
     }},
    {"MultiplyColor", CALL2(MultiplyColor),
     [](uint8_t* d, const uint8_t* s, bool, const Flags&) { Colour(d, [&](int c) { return T(d[c], s[c]); }); }},
    {"FillColor", CALL1(FillColor, 1, 2, 3),
     [](uint8_t* d, const uint8_t*, bool alpha, const Flags& f) {
       d[0] = 1, d[1] = 2, d[2] = 3;
       // The fourth byte becomes 255 just for SSE2 on a destination without alpha; otherwise it
       // keeps its old value.
       if (f.sse2 && !alpha) d[3] = 255;
     }},
    {"FillAlpha", CALL1(FillAlpha, 77), [](uint8_t* d, const uint8_t*, bool, const Flags&) { d[3] = 77; }},
    // The low eight bits of the value.
    {"FillAlpha 0x1FF", CALL1(FillAlpha, 0x1FF), [](uint8_t* d, const uint8_t*, bool, const Flags&) { d[3] = 255; }},
    {"FillAlpha -256", CALL1(FillAlpha, -256), [](uint8_t* d, const uint8_t*, bool, const Flags&) { d[3] = 0; }},
    {"FillColorAlpha", CALL1(FillColorAlpha, 9, 8, 7, 6),
     [](uint8_t* d, const uint8_t*, bool, const Flags&) { d[0] = 9, d[1] = 8, d[2] = 7, d[3] = 6; }},
    {"BlendFillColor", CALL1(BlendFillColor, 250, 0, 128, 100),
     [](uint8_t* d, const uint8_t*, bool, const Flags&) {
       const int rgb[3] = {250, 0, 128};
       Colour(d, [&](int c) { return T(100, rgb[c]) + T(155, d[c]); });
     }},
};

// Compares whole pictures, although the formula is applied just inside the layout's rectangle, so
// a stray write outside it fails the test as well.
TEST(PixelOperations, MatchTheirFormulas)
{
  graph::CGraph g;
  // Raised before each picture is made, so no two share a seed and the seeds are the same in each
  // run. A row inserted in the table shifts the seeds of the rows after it.
  uint32_t seed = 1;
  for (const auto& op : kCases)
    for (const auto& flags : kFlagSets)
      for (bool dstAlpha : {true, false})
        for (const auto& l : kLayouts) {
          g.SetProcessorFlags(flags.mmx, flags.sse, flags.sse2);
          Picture before = RandomPicture(l.dstW, l.dstH, ++seed);
          Picture src = RandomPicture(l.srcW, l.srcH, ++seed);
          // Make the edge alphas appear in every picture.
          before.At(0, 0)[3] = 0;
          // This is the first pixel of the source rectangle, so the operation itself meets alpha
          // 255. Both edits must come before the surfaces are made and the expected picture is
          // copied, or the two sides would start from different pixels.
          src.At(l.sx, l.sy)[3] = 255;
          auto d = FromPicture(before, true, dstAlpha);
          auto s = FromPicture(src);
          ASSERT_TRUE(op.call(g, d.Get(), s.Get(), l)) << op.name;
          Picture expected = before;
          for (int y = 0; y < l.h; ++y)
            for (int x = 0; x < l.w; ++x)
              op.formula(expected.At(l.dx + x, l.dy + y), src.At(l.sx + x, l.sy + y), dstAlpha, flags);
          ExpectSame(
              ToPicture(d.Get()), expected,
              std::string(op.name) + " " + flags.name + (dstAlpha ? " with alpha " : " without alpha ") + Describe(l));
        }
}

// Checks numbers worked out by hand, so that the formulas above are not the sole judge of the
// rounding.
TEST(PixelOperations, NamedValues)
{
  graph::CGraph g;
  g.SetProcessorFlags(false, false, false);
  auto d = NewSurface(1, 1);
  auto s = NewSurface(1, 1);
  const auto set = [](ISurface* x, uint8_t r, uint8_t gr, uint8_t b, uint8_t a) {
    uint8_t* p = x->GetPixelAddress(0, 0);
    p[0] = r, p[1] = gr, p[2] = b, p[3] = a;
  };
  set(s.Get(), 255, 255, 255, 255);
  set(d.Get(), 0, 0, 0, 0);
  // 255 * 255 / 256 is 254.004, so even an opaque white source over black stops at 254.
  g.BlendBySourceAlpha(d.Get(), 0, 0, s.Get(), 0, 0, 1, 1);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 254);
  set(d.Get(), 128, 3, 250, 0);
  g.MultiplyColor(d.Get(), 0, 0, s.Get(), 0, 0, 1, 1);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 128);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[2], 250);
  set(s.Get(), 128, 128, 128, 255);
  g.MultiplyColor(d.Get(), 0, 0, s.Get(), 0, 0, 1, 1);
  EXPECT_EQ(d->GetPixelAddress(0, 0)[0], 64);  // T[128][128], not the nearest 64.25
}

// Rectangles leaving either surface, missing surfaces and surfaces of other depths are
// refused and leave the destination as it was; empty rectangles do nothing and pass.
TEST(PixelOperations, RefuseRectanglesOutsideTheSurfaces)
{
  graph::CGraph g;
  const Picture before = RandomPicture(4, 3, 5);
  // One destination serves all the refused calls and is compared once, after the last of them.
  auto d = FromPicture(before);
  auto s = FromPicture(RandomPicture(3, 3, 6));
  // The destination is 4 by 3 and the source 3 by 3, so "below the destination" ends at row 2 + 2
  // = 4. In "far outside", x plus width is 0x80000010, beyond the largest int, so a check that
  // simply adds the two as ints would overflow.
  struct Case {
    const char* name;
    int dx, dy, sx, sy, w, h;
  } cases[] = {{"left of the destination", -1, 0, 0, 0, 2, 2}, {"below the destination", 0, 2, 0, 0, 2, 2},
               {"right of the source", 0, 0, 2, 0, 2, 2},      {"above the source", 0, 0, 0, -1, 1, 1},
               {"wider than both", 0, 0, 0, 0, 5, 1},          {"far outside", 0x7FFFFFF0, 0, 0, 0, 0x20, 1}};
  for (const auto& c : cases) {
    EXPECT_FALSE(g.Copy(d.Get(), c.dx, c.dy, s.Get(), c.sx, c.sy, c.w, c.h)) << c.name;
    EXPECT_FALSE(g.BlendBySourceAlpha(d.Get(), c.dx, c.dy, s.Get(), c.sx, c.sy, c.w, c.h)) << c.name;
    EXPECT_FALSE(g.BlurY(d.Get(), c.dx, c.dy, s.Get(), c.sx, c.sy, c.w, c.h, 1)) << c.name;
  }
  EXPECT_FALSE(g.FillColor(d.Get(), 3, 0, 2, 1, 1, 2, 3));
  EXPECT_FALSE(g.Copy(nullptr, 0, 0, s.Get(), 0, 0, 1, 1));
  EXPECT_FALSE(g.StretchNearest(d.Get(), 0, 0, 5, 1, s.Get(), 0, 0, 1, 1));
  EXPECT_FALSE(g.StretchNearest(d.Get(), 0, 0, 2, 1, s.Get(), -0.5f, 0, 1, 1));
  EXPECT_FALSE(g.StretchBilinear(d.Get(), 0, 0, 2, 2, s.Get(), 2, 0, 2, 2));
  EXPECT_FALSE(g.ShrinkColor(d.Get(), 0, 0, 1, 1, s.Get(), 0, 0, 4, 1));
  EXPECT_FALSE(g.ShrinkColor(d.Get(), 0, 0, 1, 1, s.Get(), 0, 0, 0, 1));
  ExpectSame(ToPicture(d.Get()), before, "after refusals");
  // The origin (10, 10) lies outside the destination, but a width of 0 makes the rectangle empty,
  // and that decides first.
  EXPECT_TRUE(g.Copy(d.Get(), 10, 10, s.Get(), 0, 0, 0, 5));
  // A negative width counts as empty too, and then even a missing surface passes.
  EXPECT_TRUE(g.FillAlpha(nullptr, 0, 0, -1, 1, 0));
}

}  // namespace
}  // namespace graphics_test

namespace graphics_test {
namespace {

// The renderer is not counted, and EnableSIMD chooses between the variants; on x86-64
// every processor has SSE2, so that is the variant real runs take.
TEST(PixelOperations, UncountedRendererAndTheSimdSwitch)
{
  // The renderer lives on the stack, so Release returning 0 must not destroy it; the calls below
  // go on using it.
  graph::CGraph renderer;
  IGraph* g = &renderer;
  EXPECT_EQ(g->AddRef(), 1);
  EXPECT_EQ(g->Release(), 0);
  // On a surface without alpha the fourth byte tells the fill variants apart: it stays 0 with SIMD
  // off and becomes 255 with SSE2.
  auto opaque = NewSurface(2, 1, true, false);
  g->EnableSIMD(false);
  ASSERT_TRUE(g->FillColor(opaque.Get(), 0, 0, 2, 1, 10, 20, 30));
  EXPECT_EQ(opaque->GetPixelAddress(1, 0)[3], 0);
  g->EnableSIMD(true);
  ASSERT_TRUE(g->FillColor(opaque.Get(), 0, 0, 2, 1, 10, 20, 30));
#if defined(__x86_64__)
  EXPECT_EQ(opaque->GetPixelAddress(1, 0)[3], 255);
#endif
}

}  // namespace
}  // namespace graphics_test
