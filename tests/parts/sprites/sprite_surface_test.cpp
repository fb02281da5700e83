// The sprite surface: loads and cuts, copy on write, pixel operations through the real
// software graph, the drawn quad and the hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_geometry.h"
#include "sprites_fixture.h"

namespace sprites_test {
namespace {

using parts::sprites::CSpriteSurface;

// Channels 0 to 2 are the colour and 3 is the alpha. The address is fetched again on each call
// because a write may swap the surface for a private copy, which would leave an older pointer on
// the wrong picture.
const uint8_t* Pixel(CSpriteSurface& s, int x, int y) { return s.PeekSurface()->GetPixelAddress(x, y); }

class SpriteSurface : public SpritesTest {};

TEST_F(SpriteSurface, LoadsReleasesAndCutsPictures)
{
  CSpriteSurface s(m_services);
  // A failed first load leaves the surface without a drawable.
  EXPECT_FALSE(s.LoadCG("missing"));
  EXPECT_FALSE(s.HasDrawable());
  ASSERT_TRUE(s.LoadCG("hole"));
  EXPECT_EQ(s.GetWidth(), kHole);
  // Kept to compare by address: a refused load must leave this very surface in place, not an equal
  // copy.
  ISurface* shown = s.PeekSurface();

  // A rectangle wholly outside the picture is refused and the old picture stays.
  EXPECT_FALSE(s.LoadCGRect("hole", -10, 0, 10, 8));
  // Column kHole is the first one past the right edge, so this rectangle only touches the picture
  // and holds none of its pixels.
  EXPECT_FALSE(s.LoadCGRect("hole", kHole, 0, 4, 4));
  EXPECT_EQ(s.PeekSurface(), shown);
  // A rectangle reaching over the left edge keeps what lies inside.
  ASSERT_TRUE(s.LoadCGRect("hole", -8, 2, 16, 4));
  // Columns -8 to 7 were asked for and 0 to 7 exist, so 8 remain.
  EXPECT_EQ(s.GetWidth(), 8);
  EXPECT_EQ(s.GetHeight(), 4);
  // Pixel (3, 1) of the cut is (3, 3) of the picture because the cut starts at row 2. The picture
  // stores four times the column in channel 0 and four times the row in channel 1, hence 12 in
  // both.
  EXPECT_EQ(Pixel(s, 3, 1)[0], 3 * 4);
  EXPECT_EQ(Pixel(s, 3, 1)[1], 3 * 4);

  EXPECT_TRUE(s.LoadCG(""));
  // A load can succeed and still leave no drawable. The visible flag is separate from having a
  // picture and stays set, while a fill with nothing to write to returns false.
  EXPECT_FALSE(s.HasDrawable());
  EXPECT_TRUE(s.IsVisible());
  EXPECT_FALSE(s.FillColor(0, 0, 1, 1, 1, 2, 3));
}

TEST_F(SpriteSurface, DeformsMirrorOrAreRefusedWithThePictureShown)
{
  const Picture hole = HolePicture();
  CSpriteSurface s(m_services);
  // Deform 1 swaps left and right: column 0 now shows what was in column kHole - 1.
  ASSERT_TRUE(s.LoadCGWithDeform("hole", 1));
  EXPECT_EQ(Pixel(s, 0, 5)[0], hole.At(kHole - 1, 5)[0]);
  EXPECT_EQ(Pixel(s, 0, 5)[3], 0);  // the transparent quadrant is now on the left
  // Deform 2 swaps top and bottom, so row 0 shows the former last row. Each load starts from the
  // named picture, so the earlier mirroring does not add up with this one.
  ASSERT_TRUE(s.LoadCGWithDeform("hole", 2));
  EXPECT_EQ(Pixel(s, 5, 0)[1], hole.At(5, kHole - 1)[1]);
  EXPECT_TRUE(s.PeekSurface()->HasAlpha());

  // False does not mean that nothing changed here, unlike a refused LoadCGRect: the picture is
  // loaded and only the mirroring is left out.
  for (int deform : {3, 4, 7, -1}) {
    EXPECT_FALSE(s.LoadCGWithDeform("hole", deform)) << deform;
    ASSERT_TRUE(s.HasDrawable());
    EXPECT_EQ(s.GetWidth(), kHole);
    EXPECT_EQ(Pixel(s, 5, 0)[1], hole.At(5, 0)[1]) << "the CG stays shown unmirrored";
  }
}

TEST_F(SpriteSurface, MirroringKeepsAnAlphaOnlyPicture)
{
  // The mirror of a picture made from an alpha-only surface is alpha-only too.
  auto factory = common::CRef<ISurfaceFactory>::Share(testsupport::parts::TestSurfaceFactory());
  auto alphaOnly = common::CRef<ISurface>::Adopt(factory->CreateAlphaSurface(4, 2));
  alphaOnly->GetPixelAddress(0, 0)[3] = 200;
  // The new surface takes its size from the arguments and its channels from the model. A model
  // without colour must not yield a surface with colour.
  auto mirrored = common::CRef<ISurface>::Adopt(parts::sprites::CreateSurfaceLike(m_services, alphaOnly.Get(), 4, 2));
  ASSERT_TRUE(mirrored);
  EXPECT_FALSE(mirrored->HasColor());
  EXPECT_TRUE(mirrored->HasAlpha());
}

TEST_F(SpriteSurface, WritesGoToAPrivateCopyOfACachedPicture)
{
  CSpriteSurface a(m_services), b(m_services);
  ASSERT_TRUE(a.LoadCG("hole"));
  ASSERT_TRUE(b.LoadCG("hole"));
  // Loading one name twice hands both surfaces the same cached picture, which is why a write has
  // to make a copy first.
  EXPECT_EQ(a.PeekSurface(), b.PeekSurface());
  // Colours are clamped to 0 to 255, so -5, 300, 7 is written as 0, 255, 7.
  ASSERT_TRUE(a.FillColor(0, 0, 2, 2, -5, 300, 7));
  EXPECT_NE(a.PeekSurface(), b.PeekSurface());
  EXPECT_EQ(Pixel(a, 1, 1)[0], 0);
  EXPECT_EQ(Pixel(a, 1, 1)[1], 255);
  EXPECT_EQ(Pixel(a, 1, 1)[2], 7);
  EXPECT_EQ(Pixel(a, 1, 1)[3], 255);  // alpha kept
  // The other surface still reads the picture's own value for row 1, which is 4.
  EXPECT_EQ(Pixel(b, 1, 1)[1], 4);
  // Loading the name again checks the cached picture itself, apart from the two surfaces that used
  // it.
  auto cached = Load("hole");
  EXPECT_EQ(cached->GetPixelAddress(1, 1)[1], 4);
  // A second write finds the copy private and keeps it.
  ISurface* own = a.PeekSurface();
  ASSERT_TRUE(a.FillColor(0, 0, 1, 1, 1, 1, 1));
  EXPECT_EQ(a.PeekSurface(), own);
}

TEST_F(SpriteSurface, RectanglesAreNormalisedAndClipped)
{
  CSpriteSurface s(m_services);
  EXPECT_TRUE(s.IsRectUnusable(0, 0, 1, 1));  // no drawable
  ASSERT_TRUE(s.LoadCG("hole"));
  // A rectangle is usable when it has a size and lies wholly inside. Negative sizes are turned
  // round first: (10, 10, -10, -10) becomes (0, 0, 10, 10) and passes, while (0, 0, 4, -1) covers
  // row -1 and fails.
  struct Case {
    int x, y, w, h;
    bool unusable;
  } cases[] = {{0, 0, kHole, kHole, false}, {0, 0, kHole + 1, kHole, true},
               {5, 5, 0, 10, true},         {10, 10, -10, -10, false},
               {-1, 0, 4, 4, true},         {0, 0, 4, -1, true}};
  for (const Case& c : cases) EXPECT_EQ(s.IsRectUnusable(c.x, c.y, c.w, c.h), c.unusable) << c.x << "," << c.w;
  // ClipRect changes its arguments in place. Width -20 from 70 is the span 50 to 70, cut at 64 to
  // leave 14 columns; rows -5 to 5 are cut at 0 to leave 5.
  int x = 70, y = -5, w = -20, h = 10;
  s.ClipRect(x, y, w, h);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(w, 14);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(h, 5);
}

TEST_F(SpriteSurface, PixelOperationsThroughTheSoftwareGraph)
{
  // The copy cases capture this by reference, so it has to outlive the table.
  auto source = graphics_test::FromPicture(SolidPicture(4, 4, 200, 100, 50, 128));
  // Out-of-range input is not treated alike. Colours, blend rates and the alpha of FillWithAlpha
  // are clamped, while FillAlpha and MultiplyAlpha take the low eight bits, so 256 acts as 0.
  // AddColor counts -3 as 0 and leaves blue at 30. Grayscale gives 18590 >> 10 = 18, and
  // MultiplyColor turns 30 by 128 into about 15. Copy replaces all four channels, CopyColor keeps
  // the target's alpha and CopyAlpha keeps its colour.
  struct Case {
    const char* name;
    std::function<bool(CSpriteSurface&)> op;
    std::array<int, 4> pixel;  // at (1, 1); the picture starts as (10, 20, 30, 255)
  } cases[] = {
      {"FillAlpha", [](CSpriteSurface& s) { return s.FillAlpha(0, 0, 4, 4, 77); }, {10, 20, 30, 77}},
      // Its low eight bits, not clamped.
      {"FillAlpha 256 as 0", [](CSpriteSurface& s) { return s.FillAlpha(0, 0, 4, 4, 256); }, {10, 20, 30, 0}},
      {"FillAlpha -1 as 255", [](CSpriteSurface& s) { return s.FillAlpha(0, 0, 4, 4, -1); }, {10, 20, 30, 255}},
      {"FillWithAlpha",
       [](CSpriteSurface& s) { return s.FillWithAlpha(0, 0, 4, 4, 300, -1, 5, 999); },
       {255, 0, 5, 255}},
      {"FillBlend rate 255",
       [](CSpriteSurface& s) { return s.FillBlend(0, 0, 4, 4, 250, 0, 0, 255); },
       {250, 0, 0, 255}},
      {"FillBlend rate 300 as 255",
       [](CSpriteSurface& s) { return s.FillBlend(0, 0, 4, 4, 250, 0, 0, 300); },
       {250, 0, 0, 255}},
      {"FillBlend rate -20 as 0",
       [](CSpriteSurface& s) { return s.FillBlend(0, 0, 4, 4, 250, 0, 0, -20); },
       {10, 20, 30, 255}},
      {"MultiplyAlpha 256 as 0", [](CSpriteSurface& s) { return s.MultiplyAlpha(0, 0, 4, 4, 256); }, {10, 20, 30, 0}},
      {"MultiplyAlpha 128", [](CSpriteSurface& s) { return s.MultiplyAlpha(0, 0, 4, 4, 128); }, {10, 20, 30, 128}},
      {"Grayscale",
       [](CSpriteSurface& s) { return s.Grayscale(0, 0, 4, 4); },
       {(306 * 10 + 601 * 20 + 117 * 30) >> 10, (306 * 10 + 601 * 20 + 117 * 30) >> 10,
        (306 * 10 + 601 * 20 + 117 * 30) >> 10, 255}},
      {"AddColor", [](CSpriteSurface& s) { return s.AddColor(0, 0, 4, 4, 250, 5, -3); }, {255, 25, 30, 255}},
      {"MultiplyColor", [](CSpriteSurface& s) { return s.MultiplyColor(0, 0, 4, 4, 255, 0, 128); }, {10, 0, 15, 255}},
      {"Copy", [&](CSpriteSurface& s) { return s.Copy(0, 0, source.Get(), 4, 4); }, {200, 100, 50, 128}},
      {"CopyColor", [&](CSpriteSurface& s) { return s.CopyColor(0, 0, source.Get(), 4, 4); }, {200, 100, 50, 255}},
      {"CopyAlpha", [&](CSpriteSurface& s) { return s.CopyAlpha(0, 0, source.Get(), 4, 4); }, {10, 20, 30, 128}},
  };
  // Twice as wide and high as the rectangle each operation gets, so that there are pixels outside
  // it to check.
  const Picture start = SolidPicture(8, 8, 10, 20, 30, 255);
  for (const Case& c : cases) {
    CSpriteSurface s(m_services);
    // Every case gets a new surface and a new picture, so no result builds on the one before.
    s.SetSurface(graphics_test::FromPicture(start).Get());
    ASSERT_TRUE(c.op(s)) << c.name;
    const uint8_t* p = Pixel(s, 1, 1);
    // One step of tolerance leaves room for the rounding of scaled products.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], c.pixel[size_t(k)], 1) << c.name << " channel " << k;
    EXPECT_EQ(Pixel(s, 6, 6)[0], 10) << c.name << " wrote outside its rectangle";
  }
}

TEST_F(SpriteSurface, SourcesAreReadFromTheirCornerWhateverTheClipping)
{
  Picture pattern(4, 4);
  // Each value names its own texel: 10 times the column plus the row.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pattern.At(x, y)[0] = uint8_t(10 * x + y), pattern.At(x, y)[3] = 255;
  auto source = graphics_test::FromPicture(pattern);
  CSpriteSurface s(m_services);
  s.SetSurface(graphics_test::FromPicture(SolidPicture(8, 8, 0, 0, 0, 255)).Get());
  // The rectangle at (-2, -2) is clipped to (0, 0, 2, 2); the source still starts at (0, 0).
  ASSERT_TRUE(s.Copy(-2, -2, source.Get(), 4, 4));
  // 11 is source texel (1, 1). Had the source been shifted along with the clipped corner, texel
  // (3, 3) would give 33.
  EXPECT_EQ(Pixel(s, 1, 1)[0], 11);
  // Just outside the clipped 2 x 2 rectangle, so the black background remains.
  EXPECT_EQ(Pixel(s, 2, 2)[0], 0);
}

TEST_F(SpriteSurface, LinesAreClippedAndSteppedInFixedPoint)
{
  const int W = 20, H = 10;
  CSpriteSurface s(m_services);
  s.SetSurface(graphics_test::FromPicture(SolidPicture(W, H, 0, 0, 0, 0)).Get());
  // Both ends lie outside, yet the row has to be filled from its first to its last column. The
  // colour 9, 300, -2 is clamped as in the fills.
  ASSERT_TRUE(s.DrawLine(-5, 3, W + 20, 3, 9, 300, -2));
  for (int x = 0; x < W; ++x) {
    EXPECT_EQ(Pixel(s, x, 3)[0], 9) << x;
    EXPECT_EQ(Pixel(s, x, 3)[1], 255) << x;
    EXPECT_EQ(Pixel(s, x, 2)[0], 0) << x;
    EXPECT_EQ(Pixel(s, x, 4)[0], 0) << x;
  }
  // Shallow: y in 8.8 fixed point, 2/6 of a row per column.
  ASSERT_TRUE(s.DrawLineAlpha(6, 6, 0, 4, 99));
  // The line is given right to left but stepped from its left end (0, 4). The step is 2 * 256 / 6
  // = 85, rounded down. Column 3 gives 1279 >> 8 = 4 and column 4 gives 1364 >> 8 = 5. Column 6
  // gives 1534 >> 8 = 5, so the given end row 6 is never reached.
  const int rows[7] = {4, 4, 4, 4, 5, 5, 5};  // (4 * 256 + x * 85) >> 8
  for (int x = 0; x <= 6; ++x) EXPECT_EQ(Pixel(s, x, rows[x])[3], 99) << x;
  // Both ends beyond the same border: nothing drawn.
  EXPECT_FALSE(s.DrawLine(W + 5, 1, W + 9, 8, 1, 1, 1));
}

TEST_F(SpriteSurface, ResizesKeepTheKind)
{
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));
  // A size of zero is refused, and the picture stays usable for the resize that follows.
  EXPECT_FALSE(s.ResizeNearest(0, 10));
  ASSERT_TRUE(s.ResizeNearest(32, 16));
  EXPECT_EQ(s.GetWidth(), 32);
  EXPECT_EQ(s.GetHeight(), 16);
  EXPECT_TRUE(s.PeekSurface()->HasAlpha());
  ASSERT_TRUE(s.ResizeBilinear(8, 8));
  EXPECT_EQ(s.GetWidth(), 8);
}

TEST_F(SpriteSurface, DrawStateShowsAndQueuesOnlyWhatIsVisible)
{
  CSpriteSurface s(m_services);
  parts::core::SDrawState state = StateAt(100, 50);
  s.SetDrawState(state);  // no drawable: nothing
  s.Draw();
  EXPECT_TRUE(m_scene.GetQueue().empty());
  ASSERT_TRUE(s.LoadCG("hole"));
  // Being hidden and having alpha 0 are separate reasons to queue nothing. Each is tested with the
  // other one out of the way.
  state.SetShown(false);
  s.SetDrawState(state);
  s.Draw();
  EXPECT_TRUE(m_scene.GetQueue().empty());
  state.SetShown(true);
  state.SetAlpha(0);
  s.SetDrawState(state);
  s.Draw();
  EXPECT_TRUE(m_scene.GetQueue().empty());
  state.SetAlpha(255);
  s.SetDrawState(state);
  s.Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 1u);
  EXPECT_EQ(m_scene.GetQueue()[0], s.GetDrawable());
  // Corners on the screen: 0 top-left, 3 bottom-right.
  const auto& terms = s.GetDrawable()->GetScreenTerms();
  // The picture is 64 x 64 and unscaled, so from (100, 50) its far corner lands at (164, 114).
  EXPECT_NEAR(terms[0].px, 100, 0.01);
  EXPECT_NEAR(terms[0].py, 50, 0.01);
  EXPECT_NEAR(terms[3].px, 164, 0.01);
  EXPECT_NEAR(terms[3].py, 114, 0.01);
  // A moved state moves the quad (the last projection is kept only while nothing changed).
  s.SetDrawState(StateAt(120, 50));
  EXPECT_NEAR(s.GetDrawable()->GetScreenTerms()[0].px, 120, 0.01);
  // Same position, new size: the 8 pixel wide picture ends at 128. A projection kept from the 64
  // pixel picture would still end at 184.
  ASSERT_TRUE(s.LoadCG("red"));
  s.SetDrawState(StateAt(120, 50));
  EXPECT_NEAR(s.GetDrawable()->GetScreenTerms()[3].px, 128, 0.01);
}

TEST_F(SpriteSurface, OriginModesAndFlipsPlaceTheQuad)
{
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("wide"));  // 101 x 3
  parts::core::SPartValues v;
  v.originMode = 5;
  s.SetDrawState(StateAt(200, 100, v));
  // Half of 101 is taken as the whole number 50. An offset of 50.5 would put the corner at 149.5
  // and fail the tolerance.
  EXPECT_NEAR(s.GetDrawable()->GetScreenTerms()[0].px, 200 - 50, 0.01);
  // Flipped: the corner order runs mirrored in local space, so the projected quad keeps
  // the winding of the unflipped one (corner 0 leftmost).
  v.horizontalFlip = true;
  s.SetDrawState(StateAt(200, 100, v));
  const auto& t = s.GetDrawable()->GetScreenTerms();
  EXPECT_LT(t[0].px, t[1].px);
  EXPECT_LT(t[2].px, t[3].px);
  EXPECT_LT(t[0].py, t[2].py);
}

// One draw state kept from frame to frame: the quad follows each change that leaves its
// transform alone (origin mode, area, the picture's size) and stays when nothing changed.
TEST_F(SpriteSurface, TheQuadFollowsChangesUnderAnUnchangedTransform)
{
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));  // 64 x 64
  parts::core::SDrawState state = StateAt(100, 50);
  // Applies the state and then reads corner 0. right() below only reads, so left() has to run
  // first after each change.
  const auto left = [&] {
    s.SetDrawState(state);
    return s.GetDrawable()->GetScreenTerms()[0].px;
  };
  const auto right = [&] { return s.GetDrawable()->GetScreenTerms()[3].px; };
  EXPECT_NEAR(left(), 100, 0.01);
  EXPECT_NEAR(left(), 100, 0.01);
  state.SetOriginMode(5);
  // Mode 5 centres the picture, which moves its left edge by half of 64.
  EXPECT_NEAR(left(), 100 - 32, 0.01);
  state.SetOriginMode(1);
  // The area narrows the quad to 16 x 16 without touching the transform, so comparing transforms
  // alone would miss this change.
  state.SetAreaWidth(16);
  state.SetAreaHeight(16);
  EXPECT_NEAR(left(), 100, 0.01);
  EXPECT_NEAR(right(), 116, 0.01);
  // An area size of 0 stands for the whole picture, so the quad takes the new picture's 8 pixels
  // and ends at 108.
  state.SetAreaWidth(0);
  state.SetAreaHeight(0);
  ASSERT_TRUE(s.LoadCG("red"));  // 8 x 8
  EXPECT_NEAR(left(), 100, 0.01);
  EXPECT_NEAR(right(), 108, 0.01);
}

// Points on a grid around the part, tested with and without the pixel test.
TEST_F(SpriteSurface, HitTestCoversTheProjectedQuadLikeTheCoreRectangleTest)
{
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));
  struct Case {
    const char* name;
    parts::core::SPartValues v;
  };
  std::vector<Case> cases(4);
  cases[0].name = "upright";
  cases[1].name = "turned in the plane";
  cases[1].v.rotationZ = 30;
  cases[2].name = "turned about Y";
  cases[2].v.rotationY = 40;
  cases[3].name = "magnified";
  cases[3].v.magnificationX = 1.5f;
  for (const Case& c : cases) {
    const parts::core::SDrawState state = StateAt(300, 200, c.v);
    // Counted so that two tests which both answer false everywhere cannot pass as agreement.
    int hits = 0;
    for (int y = 180; y < 300; y += 3)
      for (int x = 260; x < 420; x += 3) {
        const bool core = parts::core::HitTestProjectedRect(x, y, state, kHole, kHole);
        const bool ours = s.HitTest(x, y, state, false);
        hits += ours;
        // The two agree but for points on the edges (the quad test is half-open).
        if (core != ours) {
          // A difference is accepted only where the core test changes its answer within one pixel
          // of the point, which means the point is on an edge. A difference further inside or
          // outside fails.
          bool edge = false;
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              edge |= parts::core::HitTestProjectedRect(x + dx, y + dy, state, kHole, kHole) != core;
          EXPECT_TRUE(edge) << c.name << " at " << x << "," << y << " core " << core;
        }
      }
    EXPECT_GT(hits, 100) << c.name;
  }
}

TEST_F(SpriteSurface, PixelTestReadsTheTexelUnderThePoint)
{
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));
  const parts::core::SDrawState upright = StateAt(100, 50);
  // Screen (110, 60) is texel (10, 10), which is opaque. Screen (140, 55) is texel (40, 5), in the
  // transparent quarter at the top right, so only the test without pixels hits it.
  EXPECT_TRUE(s.HitTest(110, 60, upright, true));
  EXPECT_FALSE(s.HitTest(140, 55, upright, true));  // the transparent quadrant
  EXPECT_TRUE(s.HitTest(140, 55, upright, false));
  // The last texel, (63, 63). The quad is half-open, so x 163 still belongs to it and x 164 does
  // not.
  EXPECT_TRUE(s.HitTest(163, 113, upright, true));
  EXPECT_FALSE(s.HitTest(164, 60, upright, false));
  EXPECT_FALSE(s.HitTest(99, 60, upright, false));

  // Flipped left-right: the same screen area, the mirrored texel.
  parts::core::SPartValues flip;
  flip.horizontalFlip = true;
  const parts::core::SDrawState flipped = StateAt(100, 50, flip);
  // The scan finds the flipped quad's extent by testing points, so the checks below do not depend
  // on where the flip places it.
  int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX;
  for (int y = 0; y < 200; ++y)
    for (int x = -100; x < 300; ++x)
      if (s.HitTest(x, y, flipped, false)) minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y);
  // Both bounds are pixels that were hit, so a width of 64 gives a difference of 63.
  ASSERT_EQ(maxX - minX, kHole - 1);
  // The transparent quarter was at the top right and is now at the top left, so the two upper
  // corners trade answers.
  EXPECT_FALSE(s.HitTest(minX + 5, minY + 5, flipped, true));
  EXPECT_TRUE(s.HitTest(maxX - 5, minY + 5, flipped, true));

  // Turned beyond 90 degrees about Y the quad shows its back: never hit.
  parts::core::SPartValues back;
  back.rotationY = 120;
  const parts::core::SDrawState away = StateAt(300, 200, back);
  for (int y = 150; y < 300; y += 2)
    for (int x = 200; x < 400; x += 2) ASSERT_FALSE(s.HitTest(x, y, away, false)) << x << "," << y;
}

TEST_F(SpriteSurface, PixelTestIsPerspectiveCorrect)
{
  // A strongly turned, magnified quad: texel centres projected forward must read back
  // on their own side of the transparent quadrant's edge (u = 32).
  CSpriteSurface s(m_services);
  ASSERT_TRUE(s.LoadCG("hole"));
  parts::core::SPartValues v;
  // Strong magnification and a turn about Y make the depth vary a lot across the quad. Reading the
  // texel by plain linear steps on the screen would then pick a wrong column.
  v.magnificationX = v.magnificationY = 8.0f;
  v.rotationY = 50;
  v.originMode = 5;
  const parts::core::SDrawState state = StateAt(640, 360, v);
  const auto& stack = state.GetTransform();
  // The two texel centres on either side of the edge at 32 and one more beyond each. The rows stay
  // below 32 because only the upper half has a transparent part.
  for (float u : {30.5f, 31.5f, 32.5f, 33.5f}) {
    for (float texelV : {4.5f, 16.5f, 28.5f}) {
      // Origin mode 5 puts local (0, 0) at the middle of the 64 x 64 picture, so 32 is taken off
      // each texel coordinate before projecting.
      const auto p = parts::core::ProjectPartPoint(stack.GetProjection(), u - 32, texelV - 32, stack.GetComposed());
      const bool opaque = u < 32;
      // Flooring picks the screen pixel that contains the projected point, also for negative
      // coordinates, where a plain cast would round towards zero.
      EXPECT_EQ(s.HitTest(int(std::floor(p.x)), int(std::floor(p.y)), state, true), opaque) << u << "," << texelV;
    }
  }
}

// One surface tested under a run of changing states (its projected corners kept between
// tests of an unchanged state) answers as a fresh surface does for each.
TEST_F(SpriteSurface, KeptHitCornersAnswerAsFreshOnes)
{
  CSpriteSurface kept(m_services);
  ASSERT_TRUE(kept.LoadCG("hole"));
  parts::core::SPartValues turned, flipped, centred;
  turned.rotationY = 35;
  turned.rotationX = 10;
  flipped.horizontalFlip = true;
  centred.originMode = 5;
  parts::core::SDrawState windowed = StateAt(120, 90);
  windowed.SetArea(8, 8, 40, 40);
  const struct {
    const char* name;
    parts::core::SDrawState state;
    const char* picture;
  } steps[] = {
      {"upright", StateAt(100, 80), "hole"},
      {"moved", StateAt(130, 70), "hole"},
      {"turned", StateAt(150, 100, turned), "hole"},
      {"flipped", StateAt(150, 100, flipped), "hole"},
      {"windowed", windowed, "hole"},
      {"centred", StateAt(150, 100, centred), "hole"},
      {"new picture", StateAt(150, 100, centred), "red"},
  };
  for (const auto& step : steps) {
    // Made anew for each step, so it cannot hold corners from an earlier state and serves as the
    // reference.
    CSpriteSurface fresh(m_services);
    ASSERT_TRUE(fresh.LoadCG(step.picture));
    // The kept surface is reloaded only when the picture changes. Reloading it at every step could
    // discard the very corners this test is about.
    if (std::string(step.picture) != "hole") {
      ASSERT_TRUE(kept.LoadCG(step.picture));
    }
    // The second pass repeats the same points under an unchanged state, so it also covers answers
    // given from corners already worked out.
    for (int pass = 0; pass < 2; ++pass)
      for (int y = 40; y < 200; y += 3)
        for (int x = 60; x < 240; x += 3)
          for (bool pixels : {false, true})
            ASSERT_EQ(kept.HitTest(x, y, step.state, pixels), fresh.HitTest(x, y, step.state, pixels))
                << step.name << " at " << x << "," << y << (pixels ? ", pixel test" : "");
  }
}

// One surface handed a run of changing draw states (keeping what the last state gave it
// where the new one leaves it standing) fills its drawable as a fresh surface does for
// each state, bit for bit.
TEST_F(SpriteSurface, KeptDrawStateDrawsAsAFreshOne)
{
  // The clipper only lends its drawable to the clipped step, and it lives as long as the test.
  CSpriteSurface kept(m_services), clipper(m_services);
  ASSERT_TRUE(kept.LoadCG("hole"));
  ASSERT_TRUE(clipper.LoadCG("red"));
  parts::core::SPartValues turned, flipped, centred;
  turned.rotationY = 35;
  turned.rotationX = 10;
  flipped.horizontalFlip = true;
  flipped.verticalFlip = true;
  centred.originMode = 5;
  // Takes the state by value, so changing it for one step leaves the shared base state as it was
  // for the next.
  const auto with = [](parts::core::SDrawState s, const auto& change) {
    change(s);
    return s;
  };
  const parts::core::SDrawState at = StateAt(100, 80);
  // One projection object for two steps: the second moves under it.
  const parts::core::CProjection larger{1920, 1080, 45.0f};
  // A child moved in a parent turned about y: the move changes its depth.
  const auto inTurned = [&](float x) {
    // The child is applied on top of the turned parent, so its x runs along the parent's turned
    // axis.
    parts::core::SDrawState s = StateAt(300, 200, turned);
    parts::core::SPartValues child;
    child.x = x;
    s.ApplyPart(child);
    return s;
  };
  // Some channels are out of range on purpose, so limiting them has to give the same result on the
  // kept and the fresh surface.
  const auto tinted = [](parts::core::SDrawState& s) {
    s.SetMulColor(300, 128, -4);
    s.SetAddColor(-20, 7, 999);
    s.SetAlpha(90), s.SetDrawFilter(2), s.SetTextureFiltering(0);
  };
  // Moved a pixel further each time with `change` added: one value differs from the step
  // before.
  const auto tintedAt = [&](float x, const auto& change) {
    parts::core::SDrawState s = with(StateAt(x, 80), tinted);
    change(s);
    return s;
  };
  // The order matters: each step tests the change from the one before it, so inserting or moving a
  // step alters what its neighbours cover. Visibility set through the sprite stays on the kept
  // surface while each fresh one starts anew, so the step after a 0 has to set 1 again or the two
  // would differ for no fault of the drawing.
  const struct {
    const char* name;
    parts::core::SDrawState state;
    const char* picture = "hole";
    int visible = -1;  // SetVisible first: 0 hides the sprite, 1 shows it
  } steps[] = {
      {"upright", at},
      {"same again", at},
      {"moved", StateAt(130, 70)},
      {"moved a pixel", StateAt(131, 70)},
      {"turned", StateAt(150, 100, turned)},
      {"turned and moved", StateAt(152, 101, turned)},
      {"in a turned parent", inTurned(10)},
      {"moved in a turned parent", inTurned(40)},
      {"flipped", StateAt(150, 100, flipped)},
      {"flipped back", StateAt(150, 100)},
      {"windowed", with(StateAt(120, 90), [](auto& s) { s.SetArea(8, 8, 40, 40); })},
      {"windowed and centred", with(StateAt(120, 90, centred), [](auto& s) { s.SetArea(8, 8, 40, 40); })},
      {"centred", StateAt(150, 100, centred)},
      {"tinted", with(at, tinted)},
      {"tinted and moved", with(StateAt(101, 80), tinted)},
      {"alpha alone", tintedAt(102, [](auto& s) { s.SetAlpha(91); })},
      {"blend mode alone", tintedAt(103, [](auto& s) { s.SetAlpha(91), s.SetDrawFilter(1); })},
      {"filtering alone", tintedAt(104, [](auto& s) { s.SetAlpha(91), s.SetDrawFilter(1), s.SetTextureFiltering(1); })},
      {"last multiply channel alone",
       tintedAt(105,
                [](auto& s) { s.SetAlpha(91), s.SetDrawFilter(1), s.SetTextureFiltering(1), s.SetMulColor(2, 5); })},
      {"last add channel alone", tintedAt(106,
                                          [](auto& s) {
                                            s.SetAlpha(91), s.SetDrawFilter(1), s.SetTextureFiltering(1),
                                                s.SetMulColor(2, 5);
                                            s.SetAddColor(2, 6);
                                          })},
      {"hidden", with(at, [](auto& s) { s.SetShown(false); })},
      {"hidden, the sprite shown first", with(at, [](auto& s) { s.SetShown(false); }), "hole", 1},
      {"shown", at},
      {"hidden by the sprite", at, "hole", 0},
      {"sprite shown again", at, "hole", 1},
      {"clipped", with(at, [&](auto& s) { s.SetClipper(nullptr, clipper.GetDrawable()); })},
      {"wider projection", with(at,
                                [](auto& s) {
                                  // The projection is set on a transform made unique to this copy,
                                  // since later steps start from the same base state and expect
                                  // its own projection.
                                  s.MakeTransformUnique().SetProjection({1280, 720, 60.0f});
                                })},
      {"larger view", with(at, [&](auto& s) { s.MakeTransformUnique().SetProjection(larger); })},
      {"moved, larger view", with(StateAt(101, 80), [&](auto& s) { s.MakeTransformUnique().SetProjection(larger); })},
      {"centre at the origin", with(at, [](auto& s) { s.MakeTransformUnique().SetCenter(0, 0); })},
      {"centre elsewhere", with(at, [](auto& s) { s.MakeTransformUnique().SetCenter(-0.0f, 200); })},
      {"moved, centre elsewhere", with(at,
                                       [](auto& s) {
                                         // Negative zero compares equal to zero but has other
                                         // bits. A surface that compares centres with == could
                                         // keep terms that differ from fresh ones in the byte
                                         // comparison below.
                                         s.MakeTransformUnique().SetCenter(-0.0f, 200);
                                         parts::core::SPartValues child;
                                         child.x = 30;
                                         s.ApplyPart(child);
                                       })},
      // Back where it was before the move, the centre's other zero equal but not the same.
      {"back, centre elsewhere", with(at, [](auto& s) { s.MakeTransformUnique().SetCenter(0.0f, 200); })},
      {"new picture", StateAt(101, 80), "red"},
  };
  for (const auto& step : steps) {
    CSpriteSurface fresh(m_services);
    ASSERT_TRUE(fresh.LoadCG(step.picture));
    // As in the hit test above, the kept surface loads only on a change of picture, so what it
    // holds survives from step to step.
    if (std::string(step.picture) != "hole") {
      ASSERT_TRUE(kept.LoadCG(step.picture));
    }
    // Applied to both surfaces before the state, so the same flag is in force when each takes the
    // state over.
    if (step.visible >= 0) {
      kept.SetVisible(step.visible == 1);
      fresh.SetVisible(step.visible == 1);
    }
    kept.SetDrawState(step.state);
    fresh.SetDrawState(step.state);
    const spriteengine::CSprite& k = *kept.GetDrawable();
    const spriteengine::CSprite& f = *fresh.GetDrawable();
    // Comparing bytes also tells 0 from -0, which == on floats would not. The size is that of the
    // returned object itself, so this holds only while the corners and terms are stored inside it;
    // a container with heap storage would need its element count instead.
    EXPECT_EQ(std::memcmp(k.GetCorners().data(), f.GetCorners().data(), sizeof k.GetCorners()), 0) << step.name;
    EXPECT_EQ(std::memcmp(k.GetScreenTerms().data(), f.GetScreenTerms().data(), sizeof k.GetScreenTerms()), 0)
        << step.name;
    // The drawable's own flag and the surface's answer are compared separately, since both have to
    // follow the state.
    EXPECT_EQ(k.IsVisible(), f.IsVisible()) << step.name;
    EXPECT_EQ(kept.IsShown(), fresh.IsShown()) << step.name;
    EXPECT_EQ(k.GetAlpha(), f.GetAlpha()) << step.name;
    EXPECT_EQ(k.GetBlendMode(), f.GetBlendMode()) << step.name;
    EXPECT_EQ(k.GetMultiplyColor(), f.GetMultiplyColor()) << step.name;
    EXPECT_EQ(k.GetAddColor(), f.GetAddColor()) << step.name;
    EXPECT_EQ(k.GetFilter(), f.GetFilter()) << step.name;
    EXPECT_EQ(k.GetAlphaClipper(), f.GetAlphaClipper()) << step.name;
  }
}

TEST_F(SpriteSurface, AllDrawablesOfItsServicesGoBeforeTheRenderer)
{
  // Both join the list in the test's services, the one released first below.
  CSpriteSurface a(m_services), b(m_services);
  ASSERT_TRUE(a.LoadCG("hole"));
  ASSERT_TRUE(b.LoadCG("red"));
  // A surface made under other services joins their list, not the test's.
  parts::sprites::SSpriteServices others = testsupport::parts::ProcessSpriteServices(&m_scene);
  others.cgManager = m_manager.Get();
  // Declared before the surface that joins it, so it is destroyed after that surface.
  parts::sprites::CSpriteSurfaceList otherList;
  others.surfaces = &otherList;
  CSpriteSurface c(others);
  ASSERT_TRUE(c.LoadCG("red"));
  parts::sprites::SSpriteServices gone = others;
  // Declared outside the block so that the surface lives on after the list it joined is destroyed
  // at the closing brace.
  std::unique_ptr<CSpriteSurface> outliving;
  {
    parts::sprites::CSpriteSurfaceList goneList;
    gone.surfaces = &goneList;
    outliving = std::make_unique<CSpriteSurface>(gone);
    ASSERT_TRUE(outliving->LoadCG("red"));
  }
  // Takes the drawables from the surfaces of this list and leaves the surface objects themselves
  // alive.
  m_surfaces.ReleaseAllDrawables();
  EXPECT_FALSE(a.HasDrawable());
  EXPECT_FALSE(b.HasDrawable());
  EXPECT_TRUE(c.HasDrawable());
  // A surface whose drawable was released can load again. It still belongs to its own list, so
  // releasing the other list must leave this new drawable alone.
  EXPECT_TRUE(a.LoadCG("hole"));
  otherList.ReleaseAllDrawables();
  EXPECT_FALSE(c.HasDrawable());
  EXPECT_TRUE(a.HasDrawable());
  // A surface that outlived its list keeps its picture and goes without it.
  EXPECT_TRUE(outliving->HasDrawable());
  // Destroyed here on purpose, with its list already gone: the destructor must not reach for that
  // list to take itself off.
  outliving.reset();
}

}  // namespace
}  // namespace sprites_test
