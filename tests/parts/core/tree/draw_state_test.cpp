// Projection, transform stacks, draw-state arithmetic, hit test, z order and the curve
// sampler. Expected projections come from a float32 oracle written out here in double and
// compared within 2^-23 relative.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/geometry/screen_projection.h"
#include "parts/core/tree/z_sort.h"

using namespace parts::core;

namespace {

constexpr float kUlp = 1.1920929e-7f;  // 2^-23

// The allowed error is eight steps of 2^-23, taken from the larger of |expected| and scale: about
// 9.5e-7 for an expected 0.75, about 0.0012 for a scale of 1280. A test passes a scale when a
// small result comes out of large terms, because the rounding error then follows the size of the
// terms and not that of the result.
void ExpectClose(float actual, double expected, double scale = 1.0)
{
  EXPECT_NEAR(actual, expected, std::max(std::fabs(expected), scale) * kUlp * 8) << actual << " vs " << expected;
}

// Everything but the position keeps its SPartValues default, so a test that expects a part to land
// on (x, y) also relies on those defaults being a scale of 1 and no turn.
SPartValues At(float x, float y)
{
  SPartValues v;
  v.x = x;
  v.y = y;
  return v;
}

}  // namespace

TEST(Projection, PerspectiveAndOrthographicForms)
{
  CProjection p(1280, 720, 30.0f);
  // The oracle works from the tangent of half the 30-degree field of view, about 0.26795. That
  // makes m[0][0] about 3.732, and m[1][1] the same times 1280/720, about 6.635.
  const double t = std::tan(15.0 * M_PI / 180.0);
  const auto& m = p.GetMatrix().m;
  ExpectClose(m[0][0], 1.0 / t);
  ExpectClose(m[1][1], 1280.0 / (720.0 * t));
  // With row vectors these four entries give z' = 1.5z - 15 and w = z. Eye depth 10 maps to 0,
  // depth 30 to 30 / 30 = 1, and the screen plane at depth 20 to 15 / 20 = 0.75, the value
  // GetScreenDepth is held to below.
  EXPECT_EQ(m[2][2], 1.5f);
  EXPECT_EQ(m[2][3], 1.0f);
  EXPECT_EQ(m[3][2], -15.0f);
  EXPECT_EQ(m[3][3], 0.0f);
  EXPECT_EQ(m[0][1], 0.0f);
  ExpectClose(p.GetScreenDepth(), 0.75);
  // The sparse inverse undoes the projection of a point.
  const math3d::S3D eye{3.0f, -2.0f, 20.0f};
  // The second call needs its own division by w: the projected point goes in already divided by
  // 20, so the inverse returns the eye point over 20 with a w of 1/20, and dividing by that
  // restores it.
  const math3d::S3D back = ProjectPoint(ProjectPoint(eye, p.GetMatrix()), p.GetInverse());
  ExpectClose(back.x, 3.0);
  ExpectClose(back.y, -2.0);
  ExpectClose(back.z, 20.0);
  // Pixel to eye at the screen plane: (px, -py) x 40t/w.
  const math3d::S3D e = p.PixelToEye(100.0f, 50.0f);
  // At depth 20 the view is 2 x 20 x t = 40t wide, spread over 1280 pixels, so 100 pixels come to
  // about 0.837. The height uses the same factor because pixels are square, and its sign turns
  // because screen y grows downward while eye y grows upward.
  ExpectClose(e.x, 100.0 * 40.0 * t / 1280.0);
  ExpectClose(e.y, -50.0 * 40.0 * t / 1280.0);

  // A negative field of view selects the orthographic form, where the number without its sign is
  // the scale itself: 30 across and 30 x 1280 / 720, about 53.33, down. Zero is not perspective
  // either, as its depth scale of 0.05 instead of 1.5 shows.
  CProjection ortho(1280, 720, -30.0f);
  EXPECT_EQ(ortho.GetMatrix().m[0][0], 30.0f);
  ExpectClose(ortho.GetMatrix().m[1][1], 1280.0 * 30.0 / 720.0);
  EXPECT_EQ(ortho.GetMatrix().m[3][3], 1.0f);
  CProjection zero(640, 480, 0.0f);
  EXPECT_EQ(zero.GetMatrix().m[2][2], 0.05f);
}

// The offset a part's origin and the perspective centre move by: (2/w px) and (2/h py)
// through the inverse's diagonal over the screen plane's w, bit for bit, for projections
// made anew and set again over another.
TEST(Projection, PixelOffsetToEyeScalesThroughTheScreenPlane)
{
  // One projection goes from perspective to a negative field of view and the other from zero to
  // perspective. The expected offsets are worked out from the current inverse, so a factor left
  // over from the first setting would show as a difference.
  CProjection reset(800, 600, 90.0f);
  reset.SetPerspective(1280, 720, -30.0f);
  CProjection widened(640, 480, 0.0f);
  widened.SetPerspective(1920, 1080, 45.0f);
  const CProjection projections[] = {{1280, 720, 30.0f}, {800, 600, 90.0f}, {640, 480, 0.0f}, reset, widened};
  const float offsets[][2] = {{0.0f, 0.0f}, {4.0f, -4.0f}, {640.0f, 360.0f}, {-31.5f, 999.25f}};
  // Comparing bit patterns tells 0.0 from -0.0, which a float comparison calls equal; the zero
  // offsets in the table depend on this.
  const auto bits = [](float v) {
    uint32_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  for (const CProjection& p : projections) {
    const auto& q = p.GetInverse().m;
    // This is one over the w that the inverse gives a point on the screen plane. For 30 degrees
    // q[2][3] is -1/15 and q[3][3] is 0.1, so w is -0.05 + 0.1 = 0.05 and k is 20, the eye depth
    // of that plane. The products below keep a fixed order, since another order could round
    // differently and break the bit comparison.
    const float k = 1.0f / (q[2][3] * p.GetScreenDepth() + q[3][3]);
    for (const auto& o : offsets) {
      // The starting values are not a result expected for the zero offset, so an output left
      // unwritten there would be noticed.
      float ex = -1.0f, ey = -1.0f;
      p.PixelOffsetToEye(o[0], o[1], ex, ey);
      EXPECT_EQ(bits(ex), bits(p.GetPixelScaleX() * o[0] * k * q[0][0])) << p.GetWidth() << " " << o[0];
      EXPECT_EQ(bits(ey), bits(p.GetPixelScaleY() * o[1] * k * q[1][1])) << p.GetWidth() << " " << o[1];
    }
  }
}

TEST(Projection, SparseProjectPoint)
{
  math3d::SMatrix m;
  m.m[2][3] = 1.0f;
  m.m[3][3] = -20.0f;  // w' = z - 20
  const math3d::S3D v{1.0f, 2.0f, 20.0f};
  const math3d::S3D same = ProjectPoint(v, m);  // w' = 0 gives the point back
  EXPECT_EQ(same.x, 1.0f);
  EXPECT_EQ(same.z, 20.0f);
}

TEST(Transforms, APartWithoutRotationLandsOnItsPosition)
{
  // The centre decides where depth converges, so it must not move a flat part lying in the screen
  // plane. One of the centres lies off the screen at (-31, 999) to show that the cancelling does
  // not depend on it being visible.
  for (const auto& [cx, cy] : {std::pair{0.0f, 0.0f}, {640.0f, 360.0f}, {-31.0f, 999.0f}}) {
    SDrawState s(1280, 720);
    s.MakeTransformUnique().SetCenter(cx, cy);
    s.ApplyPart(At(100.0f, 50.0f));
    const STransformStack& t = s.GetTransform();
    const SPoint2 p = LocalToScreen(0, 0, t.GetCenterX(), t.GetCenterY(), t.GetComposed(), t.GetProjection());
    // Within 2^-23 of the game size the arithmetic runs at.
    ExpectClose(p.x, 100.0, 1280.0);
    ExpectClose(p.y, 50.0, 1280.0);
  }
}

TEST(Transforms, ChildStepsGoFirstThenTheParents)
{
  SDrawState parent(1280, 720);
  SPartValues scaled = At(10.0f, 20.0f);
  scaled.magnificationX = 2.0f;
  scaled.magnificationY = 3.0f;
  parent.ApplyPart(scaled);
  SDrawState child(parent);
  child.ApplyPart(At(5.0f, 7.0f));
  const STransformStack& t = child.GetTransform();
  const SPoint2 p = LocalToScreen(1.0f, 1.0f, 0, 0, t.GetComposed(), t.GetProjection());
  // The child's move comes first and the parent's scale and move after it: x is (1 + 5) x 2 + 10 =
  // 22 and y is (1 + 7) x 3 + 20 = 44. The opposite order would give 17 and 30, so the numbers
  // tell the two apart.
  ExpectClose(p.x, 10.0 + 2.0 * (5.0 + 1.0), 100.0);
  ExpectClose(p.y, 20.0 + 3.0 * (7.0 + 1.0), 100.0);

  // Origin (4, 2) with a quarter turn about Z: the local point (4, 2) stays at the position.
  SDrawState turned(1280, 720);
  SPartValues v = At(300.0f, 200.0f);
  v.originX = 4;
  v.originY = 2;
  v.rotationZ = 90.0f;
  turned.ApplyPart(v);
  const STransformStack& u = turned.GetTransform();
  const SPoint2 q = LocalToScreen(4.0f, 2.0f, 0, 0, u.GetComposed(), u.GetProjection());
  ExpectClose(q.x, 300.0, 300.0);
  ExpectClose(q.y, 200.0, 300.0);
  // This point lies 10 to the right of the origin, so a quarter turn puts it straight above or
  // below the position. The absolute value accepts either sense of rotation; the test fixes the
  // distance and not the direction.
  const SPoint2 r = LocalToScreen(14.0f, 2.0f, 0, 0, u.GetComposed(), u.GetProjection());
  EXPECT_NEAR(r.x, 300.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(r.y - 200.0f), 10.0f, 1e-3f);
}

// Stacks of one game size draw through one projection record; a stack given another
// projection holds its own and leaves the others as they were.
TEST(Transforms, StacksShareTheirProjection)
{
  STransformStack a(1280, 720), b(1280, 720);
  // Addresses are compared because the claim is that one record is shared, which equal contents
  // would not prove.
  EXPECT_EQ(&a.GetProjection(), &b.GetProjection());
  STransformStack copy(a);
  EXPECT_EQ(&copy.GetProjection(), &a.GetProjection());
  const STransformStack other(800, 600);
  EXPECT_NE(&other.GetProjection(), &a.GetProjection());
  EXPECT_EQ(other.GetProjection().GetWidth(), 800);

  const CProjection wide(1280, 720, 60.0f);
  a.SetProjection(wide);
  EXPECT_EQ(a.GetProjection().GetId(), wide.GetId());
  EXPECT_EQ(a.GetProjection().GetFieldOfView(), 60.0f);
  // `a` and `b` drew through the same record until now, so SetProjection must point `a` at another
  // one. Writing 60 into the shared record would change `b` and `copy` as well.
  EXPECT_EQ(b.GetProjection().GetFieldOfView(), 30.0f);
  EXPECT_EQ(&copy.GetProjection(), &b.GetProjection());
  b.SetProjection(wide);  // the record just made for `a`
  EXPECT_EQ(&b.GetProjection(), &a.GetProjection());
  copy = a;
  EXPECT_EQ(&copy.GetProjection(), &a.GetProjection());
  // A stack made after still draws through the 30-degree projection of its size.
  const STransformStack later(1280, 720);
  // A stack made from a size alone gets 30 degrees. If the change made through `a` had reached the
  // shared record for 1280 x 720, it would come back here as 60.
  EXPECT_EQ(later.GetProjection().GetFieldOfView(), 30.0f);
  EXPECT_EQ(later.GetProjection().GetWidth(), 1280);
}

TEST(Transforms, CopyOnWriteAndFlipParity)
{
  SDrawState a(1280, 720);
  a.ApplyPart(At(1.0f, 1.0f));
  SDrawState b(a);
  // Copying a state shares its transform stack. ApplyPart on `b` therefore has to detach first;
  // otherwise the flip would also become a second step of `a`, which the size check below would
  // catch.
  EXPECT_EQ(&a.GetTransform(), &b.GetTransform());
  SPartValues flip = At(0, 0);
  flip.horizontalFlip = true;
  b.ApplyPart(flip);
  EXPECT_NE(&a.GetTransform(), &b.GetTransform());
  EXPECT_EQ(a.GetTransform().GetSteps().size(), 1u);
  EXPECT_FALSE(a.GetTransform().GetHorizontalParity());
  EXPECT_TRUE(b.GetTransform().GetHorizontalParity());
  b.ApplyPart(flip);
  // Two flips cancel in the parity but both stay in the list, so the step count is the inherited
  // one plus two.
  EXPECT_FALSE(b.GetTransform().GetHorizontalParity());
  EXPECT_EQ(b.GetTransform().GetSteps().size(), 3u);

  // InheritFrom reuses an unshared stack without sharing it.
  SDrawState c(1280, 720);
  // The address is kept to show that InheritFrom copies the three steps into the stack `c` already
  // owns, instead of swapping it for the one held by `b`.
  const STransformStack* own = &c.GetTransform();
  c.InheritFrom(b);
  EXPECT_EQ(&c.GetTransform(), own);
  EXPECT_EQ(c.GetTransform().GetSteps().size(), 3u);
}

TEST(DrawState, ColourAlphaAndFlagArithmetic)
{
  struct Case {
    int parent, child, expected;
  };
  // Here 255 stands for one: 128 x 128 / 255 is 64.25 and gives 64, a factor of 255 leaves the
  // other as it is, and 0 wipes it out. Dividing by 256 instead would turn 255 x 254 into 253 and
  // darken a little at every level of the tree.
  const Case products[] = {{128, 128, 64}, {255, 255, 255}, {255, 254, 254}, {255, 128, 128}, {0, 255, 0}};
  for (const Case& c : products) {
    SDrawState s(640, 480);
    s.SetMulColor(0, c.parent);
    s.SetAlpha(c.parent);
    SPartValues v;
    v.mulColor[0] = v.alpha = c.child;
    s.ApplyPart(v);
    EXPECT_EQ(s.GetMulColor()[0], c.expected) << c.parent << " x " << c.child;
    EXPECT_EQ(s.GetAlpha(), c.expected);
  }
  SDrawState s(640, 480);
  s.SetAddColor(1, 200);
  s.SetDrawFilter(3);
  SPartValues v;
  v.addColor[1] = 100;
  v.textureFiltering = 0;
  v.originMode = 5;
  s.ApplyPart(v);
  // Added colours are summed without a limit at 255, so 200 + 100 stays 300 in the state.
  EXPECT_EQ(s.GetAddColor()[1], 300);
  // The part left its own drawFilter at the default, which keeps the inherited 3; the part applied
  // next sets 7 and replaces it.
  EXPECT_EQ(s.GetDrawFilter(), 3);
  EXPECT_EQ(s.GetTextureFiltering(), 0);
  EXPECT_EQ(s.GetOriginMode(), 5);
  SPartValues on;
  on.drawFilter = 7;
  s.ApplyPart(on);
  EXPECT_EQ(s.GetTextureFiltering(), 0);  // stays off for the whole subtree
  EXPECT_EQ(s.GetDrawFilter(), 7);
  // The product is near 4.6e18 and still far past the int32 range after the division by 255, so
  // the result has to be limited rather than cut down to 32 bits.
  EXPECT_EQ(MultiplyChannel(INT32_MAX, INT32_MAX), INT32_MAX);  // saturates
}

TEST(DrawState, ResetAndCombine)
{
  SDrawState s(640, 480);
  SPartValues v = At(10, 10);
  v.alpha = 100;
  v.magnificationX = 2.0f;
  s.ApplyPart(v);
  // A flag set to false names something not to keep: alpha goes from 100 back to 255 and the scale
  // from 2 to 1. The position flag stays at its default, so the step holds on to its x of 10.
  SInheritedParts keep;
  keep.alpha = false;
  keep.transform.magnification = false;
  s.ResetInherited(keep);
  EXPECT_EQ(s.GetAlpha(), 255);
  EXPECT_EQ(s.GetTransform().GetSteps()[0].magnificationX, 1.0f);
  EXPECT_EQ(s.GetTransform().GetSteps()[0].x, 10.0f);

  SDrawState layer(640, 480);
  layer.ApplyPart(At(5, 0));
  layer.SetAlpha(128);
  s.Combine(layer);
  EXPECT_EQ(s.GetAlpha(), 128);
  EXPECT_EQ(s.GetTransform().GetSteps().size(), 2u);
  // Source and target are the same state here, so the number of steps to append must be settled
  // before appending begins. Reading a list while it grows would run on or read storage that has
  // moved; two steps must become exactly four.
  s.Combine(s);
  EXPECT_EQ(s.GetTransform().GetSteps().size(), 4u);
}

TEST(HitTest, EdgesDiagonalAndEmptyRectangles)
{
  SDrawState s(1280, 720);
  s.ApplyPart(At(100.0f, 100.0f));
  struct Case {
    int x, y;
    bool hit;
  };
  // The rectangle covers 100 to 200 by 100 to 150. The cases stay one pixel off its edges, where
  // rounding could tip the answer, and (150, 125) is its middle, which lies on both diagonals, so
  // a split into two triangles must leave no gap there.
  const Case cases[] = {{101, 101, true}, {150, 120, true},  {199, 149, true},  {150, 125, true},
                        {99, 120, false}, {201, 120, false}, {150, 151, false}, {150, 99, false}};
  for (const Case& c : cases) EXPECT_EQ(HitTestProjectedRect(c.x, c.y, s, 100, 50), c.hit) << c.x << "," << c.y;
  EXPECT_FALSE(HitTestProjectedRect(150, 120, s, 0, 50));
  EXPECT_FALSE(HitTestProjectedRect(150, 120, s, 100, -1));
  s.SetOriginMode(5);  // centred on the position
  // Mode 5 moves the rectangle by half its size to the left and up, so it now covers 50 to 150 by
  // 75 to 125. The point (60, 80) lay outside before and is inside now.
  EXPECT_TRUE(HitTestProjectedRect(60, 80, s, 100, 50));
  EXPECT_FALSE(HitTestProjectedRect(160, 80, s, 100, 50));
  // Points on an edge, on the diagonal and on a corner are inside.
  const SPoint2 tl{0, 0}, tr{10, 0}, bl{0, 10};
  for (const SPoint2& p : {SPoint2{5, 0}, SPoint2{0, 5}, SPoint2{5, 5}, SPoint2{10, 0}, SPoint2{0, 0}})
    EXPECT_TRUE(PointInTriangle(p.x, p.y, tl, tr, bl)) << p.x << "," << p.y;
  // The slanted edge is the line x + y = 10: (5, 5) lies on it and counts, while this point sums
  // to 10.5 and does not.
  EXPECT_FALSE(PointInTriangle(5.5f, 5.0f, tl, tr, bl));
  // With the three corners in one spot the cross product along each edge is 0 for any point. A
  // rule that counts points on an edge as inside would accept everything, so a triangle without
  // area has to be turned down separately.
  EXPECT_FALSE(PointInTriangle(0, 0, {1, 1}, {1, 1}, {1, 1}));
}

TEST(Geometry, OriginOffsets)
{
  struct Case {
    int mode, x, y;
  };
  // Modes 1 to 9 go left, middle, right along the top, then the centre row, then the bottom, and
  // the offset moves that anchor onto the position. Half of 41 is cut to 20. Modes outside the
  // range, here 0 and 10, give no offset.
  const Case cases[] = {{1, 0, 0},   {2, -50, 0},   {3, -100, 0},   {4, 0, -20}, {5, -50, -20}, {6, -100, -20},
                        {7, 0, -41}, {8, -50, -41}, {9, -100, -41}, {0, 0, 0},   {10, 0, 0}};
  for (const Case& c : cases) {
    const SOriginOffset o = GetOriginOffset(c.mode, 100, 41);
    EXPECT_EQ(o.x, c.x) << c.mode;
    EXPECT_EQ(o.y, c.y) << c.mode;
  }
  EXPECT_EQ(GetOriginOffset(5, -7, -7).x, 3);  // halves truncate toward zero
  // Sizes from outside records can be anything: the smallest int32 negates to itself, as
  // the machine's arithmetic gives it, without overflowing.
  const SOriginOffset extreme = GetOriginOffset(9, INT32_MIN, INT32_MIN);
  EXPECT_EQ(extreme.x, INT32_MIN);
  EXPECT_EQ(extreme.y, INT32_MIN);
  // Halving comes before the change of sign: -2^31 / 2 is -2^30, which negates to 2^30. Negating
  // first would leave -2^31 as it is and end at -2^30.
  EXPECT_EQ(GetOriginOffset(5, INT32_MIN, INT32_MIN).x, 1 << 30);
}

TEST(Geometry, PartMatrixAndPartPoint)
{
  CProjection p(1280, 720, 30.0f);
  const math3d::SMatrix m = MakePartMatrix(p, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
  const math3d::SMatrix identity;
  // Neutral arguments must give the identity exactly, not nearly, so no rounding from the
  // projection's scales may leak into a part that does nothing.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.m[i][j], identity.m[i][j]) << i << j;

  // A composed matrix whose w term is 0 leaves the view-space point as it is.
  math3d::SMatrix flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0);
  const SProjectedPoint a = ProjectPartPoint(p, 64.0f, 32.0f, flat);
  const SProjectedPoint b = ProjectPartPoint(p, 64.0f, 32.0f, identity);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  ExpectClose(b.x, 64.0, 64.0);
  ExpectClose(b.y, 32.0, 64.0);
  // The w is the eye depth of the screen plane, where an untransformed part lies: view-space z of
  // 0 plus the camera distance of 20.
  ExpectClose(b.w, 20.0);
}

TEST(Geometry, BezierByLength)
{
  // The control point is halfway between the ends, so the curve is a straight line run at constant
  // speed, and a place along its length can be read straight off x.
  const math3d::S3D p0{0, 0, 0}, p1{50, 0, 0}, p2{100, 0, 0};
  std::vector<math3d::S3D> samples(1024);
  SampleQuadraticBezier(p0, p1, p2, samples);
  // Lengths count samples from 1 to 1024, so 1024 gives the last entry, index 1023, which stops
  // short of the end point. One past that gives the zero point instead of reading beyond the
  // samples.
  const math3d::S3D end = GetBezierPointByLength(p0, p1, p2, 1024);
  EXPECT_EQ(end.x, samples[1023].x);
  EXPECT_LT(end.x, 100.0f);
  const math3d::S3D none = GetBezierPointByLength(p0, p1, p2, 1025);
  EXPECT_EQ(none.x, 0.0f);
  EXPECT_EQ(none.y, 0.0f);
  const math3d::S3D mid = GetBezierPointByLength(p0, p1, p2, 512);
  // The 1024 samples lie about 0.1 apart on this line, so the tolerance allows for about two of
  // them.
  EXPECT_NEAR(mid.x, 50.0f, 0.2f);
  // The whole curve is one point and its length is 0, so dividing a distance by the total would
  // give NaN; the point itself is expected back.
  const math3d::S3D start = GetBezierPointByLength({5, 5, 5}, {5, 5, 5}, {5, 5, 5}, 0);
  EXPECT_EQ(start.x, 5.0f);
}

TEST(ZSort, AccumulatedZThenScreenYThenX)
{
  CZSortData a(nullptr), b(nullptr), c(nullptr), d(nullptr);
  a.z = 1;
  b.z = 0, b.screenY = 9;
  c.z = 0, c.screenY = 3, c.screenX = 8;
  d.z = 0, d.screenY = 3, d.screenX = 2;
  std::vector<CZSortData*> list{&a, &b, &c, &d};
  std::sort(list.begin(), list.end(), ZSortLess);
  // `a` comes last on its z of 1 alone. The other three tie at 0, where a screenY of 3 goes before
  // 9, and `c` and `d` tie again there, so a screenX of 2 goes before 8.
  EXPECT_EQ(list, (std::vector<CZSortData*>{&d, &c, &b, &a}));
}

TEST(Transforms, ClipVerticesMatchTheScreenPoints)
{
  SDrawState s(1280, 720);
  s.MakeTransformUnique().SetCenter(500.0f, 300.0f);
  SPartValues v = At(200.0f, 120.0f);
  v.rotationY = 30.0f;
  v.rotationZ = 10.0f;
  s.ApplyPart(v);
  const STransformStack& t = s.GetTransform();
  const SPoint2 corners[4] = {{0, 0}, {64, 0}, {0, 32}, {64, 32}};
  SClipVertex clip[4];
  ProjectQuadToClip(t.GetComposed(), corners, t.GetCenterX(), t.GetCenterY(), t.GetProjection(), clip);
  // QuadToScreen replaces the corners it is given, so it works on a copy while the originals stay
  // as the input of the clip version.
  SPoint2 screen[4] = {corners[0], corners[1], corners[2], corners[3]};
  QuadToScreen(t.GetComposed(), screen, t.GetCenterX(), t.GetCenterY(), t.GetProjection());
  for (int i = 0; i < 4; ++i) {
    // Dividing by w gives -1 to 1 across the screen, and half the game size turns that into pixels
    // counted from the middle: 0.5 becomes 320. The y below is negated because clip space grows
    // upward.
    ExpectClose(clip[i].x / clip[i].w * 640.0f, screen[i].x, 1280.0);
    ExpectClose(-(clip[i].y / clip[i].w) * 360.0f, screen[i].y, 1280.0);
    EXPECT_GT(clip[i].w, 0.0f);
  }
  // The turn about Y makes the far edge shorter than the near one.
  EXPECT_NE(screen[1].y - screen[3].y, screen[0].y - screen[2].y);
  const math3d::SMatrix moved = MultiplyTranslation(math3d::SMatrix(), MakeTranslationMatrix(1, 2, 3));
  EXPECT_EQ(moved.m[3][2], 3.0f);
}

TEST(Transforms, EveryChangeGivesANewSerialAndCopiesKeepIt)
{
  const SPartValues moved = At(3.0f, 4.0f);
  SDrawState other(640, 480);
  other.ApplyPart(moved);
  const CProjection wide(800, 600, 45.0f);
  // The same flags serve as "keep nothing" for the reset and "copy nothing" for the two inherit
  // cases.
  STransformParts none;
  none.position = none.origin = none.rotation = none.magnification = false;
  struct Case {
    const char* change;
    void (*apply)(STransformStack&, const STransformStack&, const CProjection&, const STransformParts&);
  };
  const Case cases[] = {
      {"push", [](STransformStack& s, const STransformStack&, const CProjection&,
                  const STransformParts&) { s.PushTransform(1, 2, 1, 1, 0, 0, 0, 0, 0, false, false); }},
      {"translate", [](STransformStack& s, const STransformStack&, const CProjection&,
                       const STransformParts&) { s.PushTranslate(1, 2); }},
      {"append",
       [](STransformStack& s, const STransformStack& o, const CProjection&, const STransformParts&) { s.Append(o); }},
      {"reset", [](STransformStack& s, const STransformStack&, const CProjection&,
                   const STransformParts& keep) { s.ResetComponents(keep); }},
      {"inherit", [](STransformStack& s, const STransformStack& o, const CProjection&,
                     const STransformParts& copy) { s.InheritComponents(&o, copy); }},
      {"inherit none", [](STransformStack& s, const STransformStack&, const CProjection&,
                          const STransformParts& copy) { s.InheritComponents(nullptr, copy); }},
      {"compose",
       [](STransformStack& s, const STransformStack&, const CProjection&, const STransformParts&) { s.Compose(); }},
      {"projection", [](STransformStack& s, const STransformStack&, const CProjection& p,
                        const STransformParts&) { s.SetProjection(p); }},
      {"centre", [](STransformStack& s, const STransformStack&, const CProjection&,
                    const STransformParts&) { s.SetCenter(1, 1); }},
  };
  for (const Case& c : cases) {
    SDrawState s(640, 480);
    s.ApplyPart(moved);
    const uint64_t before = s.GetTransform().GetSerial();
    c.apply(s.MakeTransformUnique(), other.GetTransform(), wide, none);
    // The serial follows the call and not a comparison of contents: even Compose, which is handed
    // no new input, must move it. Code that keeps results by serial may then do needless work but
    // does not hold on to a stale transform.
    EXPECT_NE(s.GetTransform().GetSerial(), before) << c.change;
    EXPECT_NE(s.GetTransform().GetSerial(), 0u) << c.change;
  }
  // A copy holds the same transform, so it keeps the serial; a second stack made alike
  // does not share it.
  SDrawState a(640, 480), b(640, 480);
  // Equal serials mean equal transforms, but the reverse does not hold: these two stacks are made
  // alike and still differ in serial.
  EXPECT_NE(a.GetTransform().GetSerial(), b.GetTransform().GetSerial());
  const STransformStack copy(a.GetTransform());
  EXPECT_EQ(copy.GetSerial(), a.GetTransform().GetSerial());
  b.InheritFrom(a);
  EXPECT_EQ(b.GetTransform().GetSerial(), a.GetTransform().GetSerial());
}

// InheritAndApply keeps its transform only while nothing it came from changed: each
// frame's result equals InheritFrom then ApplyPart on a fresh state.
TEST(DrawState, InheritAndApplyFollowsEveryChangeOfParentOrPart)
{
  SDrawState parent(1280, 720);
  parent.ApplyPart(At(100.0f, 50.0f));
  SDrawState child(1280, 720);
  SPartValues v = At(10.0f, 20.0f);
  // The lambda captures parent and v by reference and builds the expected state from them as they
  // stand at that moment, so it belongs right after InheritAndApply. The matrices are compared as
  // bytes, which also catches a changed sign of zero.
  const auto expect = [&](const char* step) {
    SDrawState fresh(1280, 720);
    fresh.InheritFrom(parent);
    fresh.ApplyPart(v);
    const STransformStack& got = child.GetTransform();
    const STransformStack& want = fresh.GetTransform();
    EXPECT_EQ(std::memcmp(got.GetComposed().m, want.GetComposed().m, sizeof want.GetComposed().m), 0) << step;
    EXPECT_EQ(got.GetSteps().size(), want.GetSteps().size()) << step;
    EXPECT_EQ(got.GetCenterX(), want.GetCenterX()) << step;
    EXPECT_EQ(got.GetHorizontalParity(), want.GetHorizontalParity()) << step;
    EXPECT_EQ(child.GetAlpha(), fresh.GetAlpha()) << step;
  };
  child.InheritAndApply(parent, v);
  expect("first");
  const uint64_t kept = child.GetTransform().GetSerial();
  v.alpha = 100;
  child.InheritAndApply(parent, v);
  expect("alpha only");
  // Alpha takes no part in the transform, so the state must take on the new alpha while its stack
  // and serial stay untouched.
  EXPECT_EQ(child.GetTransform().GetSerial(), kept) << "the same transform is kept";
  // The parent's stack is changed directly here, not through a part, so the child can notice it
  // only by what the stack itself reports.
  parent.MakeTransformUnique().PushTranslate(5.0f, 0.0f);
  child.InheritAndApply(parent, v);
  expect("parent moved");
  v.rotationZ = 30.0f;
  child.InheritAndApply(parent, v);
  expect("part turned");
  v.horizontalFlip = true;
  child.InheritAndApply(parent, v);
  expect("part flipped");
  v.x = 0.0f;
  child.InheritAndApply(parent, v);
  expect("at zero");
  // A comparison by value would find 0.0 and -0.0 equal and keep the old transform, although the
  // freshly made matrix may differ in a sign bit.
  v.x = -0.0f;  // the same value, but not the same bits
  child.InheritAndApply(parent, v);
  expect("negative zero");
  // Parent and part are both unchanged in this step, so checking them is not enough: the child
  // must also see that its own stack is no longer the one it made.
  child.MakeTransformUnique().SetCenter(7.0f, 7.0f);  // changed after the call (a gaze)
  child.InheritAndApply(parent, v);
  expect("changed in between");
}

// A serial names a state's content: it stays while UpdateFrom brings the same content and
// moves when anything of it changes; a state not made that way has none.
TEST(DrawState, SerialNamesTheContent)
{
  SDrawState root(1280, 720);
  EXPECT_EQ(root.GetSerial(), 0u) << "not made by UpdateFrom";
  SDrawState parent(1280, 720), child(1280, 720);
  SPartValues v = At(10.0f, 20.0f);
  // The last argument says whether the caller already knows the part's values to be unchanged.
  // With false, UpdateFrom has to find that out for itself.
  parent.UpdateFrom(root, At(100.0f, 50.0f), false);
  child.UpdateFrom(parent, v, false);
  const uint64_t first = child.GetSerial();
  ASSERT_NE(first, 0u);
  EXPECT_NE(first, parent.GetSerial());
  EXPECT_EQ(SDrawState(child).GetSerial(), 0u) << "a copy's fields may be written";
  // The same inputs, told or found the same, keep it.
  child.UpdateFrom(parent, v, true);
  EXPECT_EQ(child.GetSerial(), first);
  child.UpdateFrom(parent, v, false);
  EXPECT_EQ(child.GetSerial(), first);
  // A root without a serial that brings the same content leaves the parent's as it was.
  const uint64_t parentSerial = parent.GetSerial();
  parent.UpdateFrom(root, At(100.0f, 50.0f), false);
  EXPECT_EQ(parent.GetSerial(), parentSerial);
  // Each change moves it, and the new content is what a fresh state makes.
  const auto changes = [&](const char* step, auto&& change) {
    const uint64_t before = child.GetSerial();
    change();
    child.UpdateFrom(parent, v, false);
    EXPECT_NE(child.GetSerial(), before) << step;
    EXPECT_NE(child.GetSerial(), 0u) << step;
    SDrawState fresh(1280, 720);
    fresh.InheritFrom(parent);
    fresh.ApplyPart(v);
    EXPECT_EQ(child.GetAlpha(), fresh.GetAlpha()) << step;
    EXPECT_EQ(child.GetMulColor()[1], fresh.GetMulColor()[1]) << step;
    EXPECT_EQ(child.IsShown(), fresh.IsShown()) << step;
    EXPECT_EQ(child.GetMessageWindowBrightness(), fresh.GetMessageWindowBrightness()) << step;
    EXPECT_EQ(std::memcmp(child.GetTransform().GetComposed().m, fresh.GetTransform().GetComposed().m,
                          sizeof(float[4][4])),
              0)
        << step;
  };
  changes("alpha", [&] { v.alpha = 100; });
  changes("parent moved", [&] { parent.UpdateFrom(root, At(90.0f, 50.0f), false); });
  // The root has no serial to compare, so the parent must find the new brightness in the content,
  // take a new serial, and pass the change on to the child through it.
  changes("parent's factor", [&] {
    root.SetMessageWindowBrightness(0.5f);
    parent.UpdateFrom(root, At(90.0f, 50.0f), false);
  });
  changes("parent's colour", [&] {
    SPartValues p = At(90.0f, 50.0f);
    p.mulColor[1] = 10;
    parent.UpdateFrom(root, p, false);
  });
  changes("own transform changed in between", [&] { child.MakeTransformUnique().SetCenter(7.0f, 7.0f); });
  changes("hidden", [&] { v.show = false; });
}

TEST(DrawState, EverySetterClearsTheSerial)
{
  // A state changed by hand no longer holds what its serial named: the next update with
  // the same parent and values must make it again rather than keep the hand's values.
  SDrawState root(1280, 720), parent(1280, 720);
  parent.UpdateFrom(root, At(100.0f, 50.0f), false);
  const SPartValues v = At(10.0f, 20.0f);
  const struct {
    const char* name;
    std::function<void(SDrawState&)> set;
  } setters[] = {
      {"area", [](SDrawState& s) { s.SetArea(1, 2, 3, 4); }},
      {"area x", [](SDrawState& s) { s.SetAreaX(5); }},
      {"area y", [](SDrawState& s) { s.SetAreaY(5); }},
      {"area width", [](SDrawState& s) { s.SetAreaWidth(5); }},
      {"area height", [](SDrawState& s) { s.SetAreaHeight(5); }},
      {"origin mode", [](SDrawState& s) { s.SetOriginMode(5); }},
      {"multiply colour", [](SDrawState& s) { s.SetMulColor(1, 2, 3); }},
      {"multiply channel", [](SDrawState& s) { s.SetMulColor(2, 7); }},
      {"add colour", [](SDrawState& s) { s.SetAddColor(1, 2, 3); }},
      {"add channel", [](SDrawState& s) { s.SetAddColor(0, 7); }},
      {"draw filter", [](SDrawState& s) { s.SetDrawFilter(2); }},
      {"texture filtering", [](SDrawState& s) { s.SetTextureFiltering(0); }},
      {"alpha", [](SDrawState& s) { s.SetAlpha(3); }},
      {"show", [](SDrawState& s) { s.SetShown(false); }},
      {"message window shown", [](SDrawState& s) { s.SetMessageWindowShown(false); }},
      {"message window brightness", [](SDrawState& s) { s.SetMessageWindowBrightness(0.25f); }},
      {"message window alpha", [](SDrawState& s) { s.SetMessageWindowAlpha(0.25f); }},
  };
  // Parent and values stay the same throughout the loop, so one fresh state serves as the expected
  // result for every setter.
  SDrawState fresh(1280, 720);
  fresh.InheritFrom(parent);
  fresh.ApplyPart(v);
  for (const auto& c : setters) {
    SCOPED_TRACE(c.name);
    // A new child for each setter keeps one setter's leftovers from hiding or causing a failure in
    // the next.
    SDrawState child(1280, 720);
    child.UpdateFrom(parent, v, false);
    ASSERT_NE(child.GetSerial(), 0u);
    c.set(child);
    EXPECT_EQ(child.GetSerial(), 0u);
    // Passing true claims that the values are unchanged, which would normally let the update be
    // skipped. The cleared serial must override that claim, or the value set by hand would
    // survive.
    child.UpdateFrom(parent, v, true);
    EXPECT_NE(child.GetSerial(), 0u);
    EXPECT_EQ(child.GetAreaX(), fresh.GetAreaX());
    EXPECT_EQ(child.GetAreaY(), fresh.GetAreaY());
    EXPECT_EQ(child.GetAreaWidth(), fresh.GetAreaWidth());
    EXPECT_EQ(child.GetAreaHeight(), fresh.GetAreaHeight());
    EXPECT_EQ(child.GetOriginMode(), fresh.GetOriginMode());
    EXPECT_EQ(std::memcmp(child.GetMulColor(), fresh.GetMulColor(), sizeof(SDrawState::Channels)), 0);
    EXPECT_EQ(std::memcmp(child.GetAddColor(), fresh.GetAddColor(), sizeof(SDrawState::Channels)), 0);
    EXPECT_EQ(child.GetDrawFilter(), fresh.GetDrawFilter());
    EXPECT_EQ(child.GetTextureFiltering(), fresh.GetTextureFiltering());
    EXPECT_EQ(child.GetAlpha(), fresh.GetAlpha());
    EXPECT_EQ(child.IsShown(), fresh.IsShown());
    EXPECT_EQ(child.IsMessageWindowShown(), fresh.IsMessageWindowShown());
    EXPECT_EQ(child.GetMessageWindowBrightness(), fresh.GetMessageWindowBrightness());
    EXPECT_EQ(child.GetMessageWindowAlpha(), fresh.GetMessageWindowAlpha());
  }
}
