// The shortcuts of the transform code against the plain computations they stand for, bit
// for bit over a table of cases: products with matrices of known zeros and ones against
// the full 4x4 product, and a draw state composed in one step against InheritFrom then
// ApplyPart. Signed zeros count; any NaN matches any NaN.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/core/geometry/screen_projection.h"

using namespace parts::core;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// This is the smallest subnormal float. Half of it rounds to 0, so a shortcut that scales in
// another order than the full product can lose it.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// The bits of a NaN can depend on the order of the operands, which a shortcut may change without
// being wrong, so NaNs are matched by kind and other values by pattern.
bool SameBits(float a, float b)
{
  return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

// The result is empty when the matrices agree and otherwise names the first entry that differs.
// std::to_string prints six decimals, so two values that differ in their last bits can look alike
// in the message.
std::string SameMatrix(const math3d::SMatrix& got, const math3d::SMatrix& want)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (!SameBits(got.m[i][j], want.m[i][j]))
        return "[" + std::to_string(i) + "][" + std::to_string(j) + "] " + std::to_string(got.m[i][j]) + " vs " +
               std::to_string(want.m[i][j]);
  return {};
}

math3d::SMatrix Filled(float a, float b, float c, float d)
{
  // Every entry from the four values, mixed so that each row and column sees each.
  math3d::SMatrix m;
  const float v[4] = {a, b, c, d};
  // The four values shift by one place per row, and rows are scaled by 0.5, 1.5, 2.5 and 3.5
  // except in the last column: m[1][2] is 1.5d and m[2][3] is plain b.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m.m[i][j] = v[(i + j) % 4] * (j == 3 ? 1.0f : 0.5f + static_cast<float>(i));
  return m;
}

// Matrices a composed transform can hold, and the awkward values a product meets.
std::vector<math3d::SMatrix> Matrices()
{
  std::vector<math3d::SMatrix> out;
  out.emplace_back();
  math3d::SMatrix turned;
  math3d::MatrixRotationY(turned, 35.0f);
  turned.m[3][0] = 0.4f;
  turned.m[3][1] = -0.25f;
  out.push_back(turned);
  // Adding a +0 term turns -0 into +0. A shortcut that leaves out terms known to be zero would
  // keep the -0 and differ from the full product.
  math3d::SMatrix negativeZeros;
  for (auto& row : negativeZeros.m)
    for (float& x : row) x = -0.0f;
  out.push_back(negativeZeros);
  out.push_back(Filled(-0.0f, 0.0f, 1.0f, -1.0f));
  // Zero times infinity is NaN, so the full product spreads NaN even through its zero entries.
  // Leaving those terms out would give an ordinary number instead.
  out.push_back(Filled(kInf, -2.0f, 0.0f, 3.0f));
  out.push_back(Filled(-kInf, -0.0f, 5.0f, 1.0f));
  out.push_back(Filled(kNaN, 1.0f, -0.0f, 2.0f));
  // The row scales push 3.4e38 past the float range in places, since 1.5 times it is infinity, so
  // this matrix mixes subnormals with overflow.
  out.push_back(Filled(kTiny, -kTiny, 3.4e38f, -1.2e-38f));
  out.push_back(Filled(1e20f, -1e-20f, 0.1f, 7.0f));
  return out;
}

struct SScaleMove {
  float sx, sy, tx, ty;
};
// The first row is the identity and the second differs from it in the signs of the moves alone.
// The others bring in mirroring, scales of zero, and infinite, NaN or subnormal values on the side
// of the step.
const SScaleMove kScaleMoves[] = {
    {1.0f, 1.0f, 0.0f, 0.0f},     {1.0f, 1.0f, -0.0f, -0.0f}, {2.5f, 0.5f, 0.3f, -0.7f},
    {-1.0f, 1.0f, 1e-30f, 1e30f}, {0.0f, -0.0f, 0.0f, 1.0f},  {kInf, 1.0f, 0.0f, 0.0f},
    {1.0f, 1.0f, kNaN, 0.0f},     {1.0f, 1.0f, -kInf, kInf},  {kTiny, 1.0f, -kTiny, 2.0f},
};

}  // namespace

TEST(FastPaths, ScaleMoveProductIsTheFullProduct)
{
  for (const SScaleMove& s : kScaleMoves) {
    math3d::SMatrix step;
    step.m[0][0] = s.sx;
    step.m[1][1] = s.sy;
    step.m[3][0] = s.tx;
    step.m[3][1] = s.ty;
    int index = 0;
    for (const math3d::SMatrix& b : Matrices()) {
      math3d::SMatrix want;
      // The step stands on the left, so it acts on a point before b does.
      math3d::MatrixMultiply(want, step, b);
      math3d::SMatrix got;
      MultiplyScaleMove(got, s.sx, s.sy, s.tx, s.ty, b);
      EXPECT_EQ(SameMatrix(got, want), "")
          << "step " << s.sx << " " << s.sy << " " << s.tx << " " << s.ty << ", matrix " << index;
      math3d::SMatrix inPlace = b;
      // Output and input are the same matrix here. The last row of the product needs the first two
      // rows of b as they were, so writing rows from the top without keeping those would spoil it.
      MultiplyScaleMove(inPlace, s.sx, s.sy, s.tx, s.ty, inPlace);
      EXPECT_EQ(SameMatrix(inPlace, want), "") << "in place, matrix " << index;
      ++index;
    }
  }
}

TEST(FastPaths, TranslationProductIsTheFullProduct)
{
  for (const SScaleMove& s : kScaleMoves) {
    int index = 0;
    for (const math3d::SMatrix& a : Matrices()) {
      math3d::SMatrix want;
      // A move on the right adds tx and ty times the last column to the first two columns. For an
      // affine matrix that touches the last row alone, but several matrices here have other last
      // columns.
      math3d::MatrixMultiply(want, a, MakeTranslationMatrix(s.tx, s.ty, 0.0f));
      math3d::SMatrix got;
      MultiplyTranslateXY(got, a, s.tx, s.ty);
      EXPECT_EQ(SameMatrix(got, want), "") << "move " << s.tx << " " << s.ty << ", matrix " << index;
      ++index;
    }
  }
}

namespace {

struct SComposeCase {
  const char* name;
  SPartValues part;
};

std::vector<SComposeCase> ComposeCases()
{
  std::vector<SComposeCase> out;
  SPartValues v;
  v.x = 120.0f;
  v.y = -40.5f;
  out.push_back({"moved", v});
  // From here on v carries both the move and the scale, and the cases copied from it below add
  // their own change on top.
  v.magnificationX = 1.75f;
  v.magnificationY = -0.5f;
  out.push_back({"scaled", v});
  SPartValues turned = v;
  turned.rotationZ = 30.0f;
  out.push_back({"turned in plane", turned});
  turned.rotationX = -20.0f;
  turned.rotationY = 45.0f;
  out.push_back({"turned in depth", turned});
  SPartValues flipped = v;
  flipped.horizontalFlip = true;
  out.push_back({"flipped left-right", flipped});
  flipped.verticalFlip = true;
  // The state is reused from the case before, so the left-right flip must be taken off again to
  // leave the top-bottom flip alone.
  flipped.horizontalFlip = false;
  out.push_back({"flipped top-bottom", flipped});
  SPartValues origin = v;
  origin.originX = 32;
  origin.originY = -16;
  out.push_back({"origin", origin});
  SPartValues zeros;
  zeros.x = -0.0f;
  zeros.y = -0.0f;
  out.push_back({"negative zeros", zeros});
  SPartValues odd;
  odd.x = kInf;
  odd.magnificationY = kNaN;
  out.push_back({"infinite and NaN", odd});
  SPartValues colours = v;
  colours.alpha = 128;
  colours.mulColor[1] = 100;
  colours.addColor[2] = -40;
  colours.drawFilter = 2;
  colours.textureFiltering = 0;
  colours.show = false;
  colours.originMode = 5;
  colours.areaWidth = 10;
  colours.areaHeight = 12;
  out.push_back({"colours and area", colours});
  return out;
}

void ExpectSameState(const SDrawState& got, const SDrawState& want, const std::string& what)
{
  const STransformStack& g = got.GetTransform();
  const STransformStack& w = want.GetTransform();
  EXPECT_EQ(SameMatrix(g.GetComposed(), w.GetComposed()), "") << what;
  // ASSERT leaves this helper at once when the counts differ, which keeps the loop below from
  // indexing past the shorter list.
  ASSERT_EQ(g.GetSteps().size(), w.GetSteps().size()) << what;
  for (size_t i = 0; i < w.GetSteps().size(); ++i) {
    const STransformStep& a = g.GetSteps()[i];
    const STransformStep& b = w.GetSteps()[i];
    const float av[] = {a.flipX,          a.flipY,          a.originX,   a.originY,   a.x,        a.y,
                        a.magnificationX, a.magnificationY, a.rotationX, a.rotationY, a.rotationZ};
    const float bv[] = {b.flipX,          b.flipY,          b.originX,   b.originY,   b.x,        b.y,
                        b.magnificationX, b.magnificationY, b.rotationX, b.rotationY, b.rotationZ};
    for (size_t k = 0; k < std::size(av); ++k) EXPECT_TRUE(SameBits(av[k], bv[k])) << what << " step " << i;
  }
  EXPECT_EQ(g.GetHorizontalParity(), w.GetHorizontalParity()) << what;
  EXPECT_EQ(g.GetVerticalParity(), w.GetVerticalParity()) << what;
  EXPECT_EQ(g.GetCenterX(), w.GetCenterX()) << what;
  EXPECT_EQ(g.GetCenterY(), w.GetCenterY()) << what;
  EXPECT_EQ(g.GetProjection().GetId(), w.GetProjection().GetId()) << what;
  EXPECT_EQ(got.GetAlpha(), want.GetAlpha()) << what;
  EXPECT_EQ(got.IsShown(), want.IsShown()) << what;
  EXPECT_EQ(got.GetDrawFilter(), want.GetDrawFilter()) << what;
  EXPECT_EQ(got.GetTextureFiltering(), want.GetTextureFiltering()) << what;
  EXPECT_EQ(got.GetOriginMode(), want.GetOriginMode()) << what;
  EXPECT_EQ(got.GetAreaWidth(), want.GetAreaWidth()) << what;
  EXPECT_EQ(got.GetAreaHeight(), want.GetAreaHeight()) << what;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.GetMulColor()[i], want.GetMulColor()[i]) << what;
    EXPECT_EQ(got.GetAddColor()[i], want.GetAddColor()[i]) << what;
  }
}

}  // namespace

// Every case under parents of one to five steps (past the steps kept in place), into a
// state whose stack is its own, shared with another state, or the parent's own state.
TEST(FastPaths, ComposeFromIsInheritThenApply)
{
  const std::vector<SComposeCase> cases = ComposeCases();
  // The parent gets depth steps, 0 to 4, so the composed stack ends with one to five.
  for (size_t depth = 0; depth < 5; ++depth) {
    SDrawState parent(1280, 720);
    parent.MakeTransformUnique().SetCenter(640.0f, 360.0f);
    // With ten cases the parent takes numbers 1, 4, 7 and 0 in turn: scaled, flipped left-right,
    // negative zeros, moved. The infinite and NaN case enters as the child's part and not through
    // the parent.
    for (size_t d = 0; d < depth; ++d) parent.ApplyPart(cases[(d * 3 + 1) % cases.size()].part);
    for (const SComposeCase& c : cases) {
      const std::string what = std::string(c.name) + " at depth " + std::to_string(depth);
      SDrawState want(1280, 720);
      want.InheritFrom(parent);
      want.ApplyPart(c.part);

      SDrawState own(1280, 720);
      own.MakeTransformUnique().PushTranslate(9.0f, 9.0f);  // something to replace
      own.ComposeFrom(parent, c.part);
      ExpectSameState(own, want, what + ", own stack");

      SDrawState shared(1280, 720);
      // The holder shares the stack, so ComposeFrom may not write into it and has to give `shared`
      // another one.
      const SDrawState holder(shared);
      shared.ComposeFrom(parent, c.part);
      ExpectSameState(shared, want, what + ", shared stack");
      EXPECT_NE(&holder.GetTransform(), &shared.GetTransform()) << what;

      SDrawState self(parent);
      self.MakeTransformUnique();
      // The order matters: copying shares the stack again, and ApplyPart on the copy detaches it.
      // By the time ComposeFrom runs, `self` is the sole owner, so source and target really are
      // one stack, and the expected result was taken before it is overwritten.
      SDrawState selfWant(self);
      selfWant.ApplyPart(c.part);
      self.ComposeFrom(self, c.part);
      ExpectSameState(self, selfWant, what + ", from itself");
    }
  }
}

namespace {

// ProjectQuadToClip as worked out one corner at a time through the full product.
void PlainQuadToClip(const math3d::SMatrix& composed, const SPoint2 (&corners)[4], float centerX, float centerY,
                     const CProjection& projection, SClipVertex (&out)[4])
{
  math3d::SMatrix m = composed;
  // A centre of -0.0 equals 0.0 here, so it skips the product too.
  if (centerX != 0.0f || centerY != 0.0f) {
    const auto& q = projection.GetInverse().m;
    const float k = 1.0f / (q[2][3] * projection.GetScreenDepth() + q[3][3]);
    // The part is moved opposite to the centre before projecting. Only x is negated, as pixel y
    // already runs against eye y.
    math3d::MatrixMultiply(m, composed,
                           MakeTranslationMatrix(-(projection.GetPixelScaleX() * centerX * k * q[0][0]),
                                                 projection.GetPixelScaleY() * centerY * k * q[1][1], 0.0f));
  }
  const auto& p = projection.GetMatrix().m;
  for (int i = 0; i < 4; ++i) {
    const math3d::S3D v = TransformEyePoint(projection.PixelToEye(corners[i].x, corners[i].y), m);
    const float z = v.z + projection.GetCameraDistance();
    const float w = p[2][3] * z + p[3][3];
    // The centre comes back in multiplied by w, so the later division by w leaves a constant
    // shift: for a width of 1280, a centre of 640 adds 640 x 2 / 1280 = 1, half the screen.
    out[i].x = p[0][0] * v.x + w * projection.GetPixelScaleX() * centerX;
    out[i].y = p[1][1] * v.y - w * projection.GetPixelScaleY() * centerY;
    out[i].z = p[2][2] * z + p[3][2];
    out[i].w = w;
  }
}

// Affine and projective matrices (w of 1 at every corner, at some, or 0 at one).
std::vector<math3d::SMatrix> QuadMatrices()
{
  std::vector<math3d::SMatrix> matrices = Matrices();
  // Index 1 is the turned matrix, so this line depends on the order in which Matrices fills its
  // list.
  math3d::SMatrix projective = Matrices()[1];
  projective.m[0][3] = 0.01f;  // w = 1 only where the eye x is 0
  matrices.push_back(projective);
  math3d::SMatrix vanishing;
  vanishing.m[3][3] = 0.0f;  // w = 0 where the eye point is the origin
  vanishing.m[1][3] = 0.5f;
  matrices.push_back(vanishing);
  return matrices;
}

const CProjection kProjections[] = {{1280, 720, 30.0f}, {800, 600, 90.0f}, {1280, 720, -30.0f}, {640, 480, 0.0f}};
const SPoint2 kQuads[][4] = {{{0, 0}, {64, 0}, {0, 32}, {64, 32}},
                             {{-256, -256}, {256, -256}, {-256, 256}, {256, 256}},
                             {{-0.0f, 0.0f}, {0.0f, -0.0f}, {1e-3f, 3e5f}, {-7.5f, 0.0f}}};
const SPoint2 kCentres[] = {{0.0f, 0.0f}, {640.0f, 360.0f}, {-31.0f, 999.0f}, {0.0f, -0.0f}};

}  // namespace

// Every kind of projection, centres on and off the origin.
TEST(FastPaths, QuadToClipIsCornerByCorner)
{
  // Eleven matrices, three quads, four centres and four projections make 528 quads.
  const std::vector<math3d::SMatrix> matrices = QuadMatrices();
  const auto& projections = kProjections;
  const auto& quads = kQuads;
  const auto& centres = kCentres;
  for (size_t pi = 0; pi < std::size(projections); ++pi)
    for (size_t mi = 0; mi < matrices.size(); ++mi)
      for (const auto& quad : quads)
        for (const SPoint2& centre : centres) {
          SClipVertex want[4], got[4];
          PlainQuadToClip(matrices[mi], quad, centre.x, centre.y, projections[pi], want);
          ProjectQuadToClip(matrices[mi], quad, centre.x, centre.y, projections[pi], got);
          for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(SameBits(got[i].x, want[i].x) && SameBits(got[i].y, want[i].y) &&
                        SameBits(got[i].z, want[i].z) && SameBits(got[i].w, want[i].w))
                << "projection " << pi << ", matrix " << mi << ", centre " << centre.x << " " << centre.y << ", corner "
                << i << ": " << got[i].x << " " << got[i].y << " " << got[i].z << " " << got[i].w << " vs " << want[i].x
                << " " << want[i].y << " " << want[i].z << " " << want[i].w;
          }
        }
}

// A quad is affine exactly where the centred matrix gives every corner's eye point a w of 1.
TEST(FastPaths, AnAffineQuadIsOneWhoseCornersAllHaveAWOfOne)
{
  // The counters guard against an empty proof: if the tables gave only one kind of quad, the
  // comparisons could pass without testing the other.
  int affine = 0, projective = 0;
  for (const CProjection& projection : kProjections)
    for (const math3d::SMatrix& m : QuadMatrices())
      for (const auto& quad : kQuads)
        for (const SPoint2& centre : kCentres) {
          math3d::SMatrix centred = m;
          const SCentreShift shift = CentreShift(projection, centre.x, centre.y);
          // For finite entries this move leaves the last column, and so w, as it was. An infinite
          // entry times one of the move's zeros is NaN, which makes the quad count as projective.
          if (!shift.centred) math3d::MatrixMultiply(centred, m, MakeTranslationMatrix(shift.x, shift.y, 0.0f));
          float ex[4], ey[4];
          bool want = true;
          for (int i = 0; i < 4; ++i) {
            const math3d::S3D eye = projection.PixelToEye(quad[i].x, quad[i].y);
            ex[i] = eye.x;
            ey[i] = eye.y;
            // The comparison with 1 is exact and a NaN fails it, so one such corner is enough to
            // make the quad projective.
            want &= eye.x * centred.m[0][3] + eye.y * centred.m[1][3] + centred.m[3][3] == 1.0f;
          }
          SEyeQuadSums sums;
          // The shortcut gets the matrix without the centring and the shift beside it, so it must
          // reach the same answer without forming the product above.
          EyeQuadSums(m, ex, ey, shift, sums);
          float lastRow[4];
          CentredLastRow(m, shift, lastRow);
          EXPECT_EQ(IsAffineEyeQuad(sums, lastRow), want) << centre.x << " " << centre.y;
          EXPECT_EQ(EyeQuadClip(ex, ey, sums, lastRow, centre.x, centre.y, projection).affine, want)
              << centre.x << " " << centre.y;
          (want ? affine : projective)++;
        }
  EXPECT_GT(affine, 0);
  EXPECT_GT(projective, 0);
}
