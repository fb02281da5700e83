/*
 * Checks the vector, matrix, quaternion and colour functions against results worked out by hand or
 * built another way. Points are row vectors, so a product A * B applies A first and translation
 * sits in the fourth row. The rotation tests compare matrices, because a quaternion and its
 * negative stand for the same turn. Angles are passed in degrees.
 */
#include "foundation/math3d/math3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using math3d::S3D;
using math3d::SMatrix;
using math3d::SQuaternion;

constexpr float kTolerance = 1e-5f;

void ExpectNear(const SMatrix& a, const SMatrix& b, float tolerance = kTolerance)
{
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "m" << r << c;
}

void ExpectNear(const S3D& a, const S3D& b, float tolerance = kTolerance)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Built by hand as a check on the library's own rotations. A new SMatrix is the identity, so only
// four cells need setting. At 90 degrees (1, 0, 0) goes to (0, 1, 0).
SMatrix RotationZ(float degrees)
{
  const float r = degrees * math3d::kDegreesToRadians;
  SMatrix m;
  m.m[0][0] = std::cos(r);
  m.m[0][1] = std::sin(r);
  m.m[1][0] = -std::sin(r);
  m.m[1][1] = std::cos(r);
  return m;
}

SMatrix Translation(float x, float y, float z)
{
  SMatrix m;
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

TEST(Math3D, RotationsAndRowVectorOrder)
{
  SMatrix rotY;
  math3d::MatrixRotationY(rotY, 90);
  S3D p;
  math3d::TransformCoord({1, 0, 0}, rotY, p);
  ExpectNear(p, {0, 0, -1});

  // out = A * B applies A first: translate, then turn about Y.
  SMatrix both;
  // The origin moves to (1, 0, 0) and the turn takes that to (0, 0, -1). In the other order it
  // would end at (1, 0, 0).
  math3d::MatrixMultiply(both, Translation(1, 0, 0), rotY);
  math3d::TransformCoord({0, 0, 0}, both, p);
  ExpectNear(p, {0, 0, -1});
  SMatrix inPlace = Translation(1, 0, 0);
  inPlace.Multiply(rotY);
  ExpectNear(inPlace, both);

  SMatrix rotX;
  rotX.SetRotationX(90);
  math3d::TransformCoord({0, 1, 0}, rotX, p);
  ExpectNear(p, {0, 0, 1});
}

TEST(Math3D, TransformCoordDividesByW)
{
  SMatrix projective;
  projective.m[3][3] = 0;
  projective.m[2][3] = 1;  // w' = z
  S3D out;
  math3d::TransformCoord({2, 4, 2}, projective, out);
  // w' is 2 here, so every coordinate is halved.
  ExpectNear(out, {1, 2, 1});
  math3d::TransformCoord({2, 4, 0}, projective, out);  // w' = 0: undivided
  ExpectNear(out, {2, 4, 0});
  S3D v{2, 4, 0};
  v.TransformCoord(projective);  // in place, w' = 0: unchanged
  ExpectNear(v, {2, 4, 0});
  v = {2, 4, 4};
  v.TransformCoord(projective);
  ExpectNear(v, {0.5f, 1, 1});
}

// Built at compile time: the default is the identity and given values fill rows in order.
constexpr SMatrix kCounted(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
constexpr SMatrix kIdentity;

TEST(Math3D, ConstructionAndIdentity)
{
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(kCounted.m[r][c], static_cast<float>(r * 4 + c)) << "m" << r << c;
      EXPECT_EQ(kIdentity.m[r][c], r == c ? 1.0f : 0.0f) << "m" << r << c;
    }
  }
  // No cell of kCounted equals the identity's, so a cell that SetIdentity failed to write would
  // show.
  SMatrix m = kCounted;
  m.SetIdentity();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m[r][c], kIdentity.m[r][c]) << "m" << r << c;
}

TEST(Math3D, VectorsAndInverse)
{
  EXPECT_FLOAT_EQ(math3d::Distance({1, 2, 3}, {4, 6, 3}), 5.0f);
  S3D n;
  S3D{0, 3, 4}.Normalize(n);
  ExpectNear(n, {0, 0.6f, 0.8f});
  // A vector of length zero comes back as zero, with no division by its length.
  S3D{0, 0, 0}.Normalize(n);
  ExpectNear(n, {0, 0, 0});

  // The upper 3x3 part has determinant 25 and is no pure rotation, so a transpose would not pass
  // for its inverse.
  SMatrix m(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, -2, 7, 1);
  SMatrix inverse;
  m.Inverse(inverse);
  SMatrix product;
  math3d::MatrixMultiply(product, m, inverse);
  ExpectNear(product, SMatrix());
}

TEST(Math3D, EulerAndQuaternionRoundTrip)
{
  SQuaternion q;
  math3d::EulerToQuaternion({0, 0, 0}, q);
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 0);
  EXPECT_EQ(q.z, 0);
  EXPECT_EQ(q.w, 1);
  // Starting at 9 shows that all three angles are written.
  S3D angles{9, 9, 9};
  q.ToEuler(angles);
  ExpectNear(angles, {0, 0, 0});

  // Y stays between -90 and 90 and the others within half a turn. Each rotation then has just one
  // such set of angles, and ToEuler can be compared directly with the input.
  const S3D cases[] = {{30, 45, 60}, {-120, 10, 170}, {90, -60, -90}, {179, 5, 0}, {0, 80, 200 - 360}};
  for (const S3D& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
    math3d::EulerToQuaternion(c, q);
    // The quaternion turns about X, then Y, then Z.
    SMatrix expected;
    math3d::MatrixRotationX(expected, c.x);
    SMatrix rotY;
    math3d::MatrixRotationY(rotY, c.y);
    expected.Multiply(rotY);
    expected.Multiply(RotationZ(c.z));
    SMatrix fromQuaternion;
    q.ToMatrix(fromQuaternion);
    ExpectNear(fromQuaternion, expected);
    q.ToEuler(angles);
    // The angles are in degrees, up to 179 in size, so rounding errors weigh more than in matrix
    // cells of at most 1.
    ExpectNear(angles, c, 2e-3f);
  }
}

TEST(Math3D, MatrixToQuaternionCoversEveryBranch)
{
  // Half turns have trace -1, so each takes the largest-diagonal path of its axis.
  SMatrix halfX, halfY;
  math3d::MatrixRotationX(halfX, 180);
  math3d::MatrixRotationY(halfY, 180);
  // The turn by 37 degrees has a positive trace, about 2.6, and so covers the remaining path.
  const SMatrix rotations[] = {halfX, halfY, RotationZ(180), RotationZ(37)};
  for (const SMatrix& m : rotations) {
    SQuaternion q;
    math3d::RotationToQuaternion(m, q);
    SMatrix back;
    q.ToMatrix(back);
    ExpectNear(back, m);
  }
  SQuaternion qx;
  math3d::RotationToQuaternion(halfX, qx);
  // The sign is left open, since both quaternions describe the same half turn.
  EXPECT_NEAR(std::fabs(qx.x), 1.0f, kTolerance);

  // m33 takes the place of 1 in the trace path.
  SMatrix scaled;
  scaled.m[3][3] = 0.5f;
  SQuaternion q;
  math3d::MatrixToQuaternion(scaled, q);
  // The sum is 1 + 1 + 1 + 0.5 = 3.5, which gives w of about 0.935. RotationToQuaternion below
  // does not use m33 and gives 1.
  EXPECT_FLOAT_EQ(q.w, 2.0f * std::sqrt(3.5f) / 4.0f);
  math3d::RotationToQuaternion(scaled, q);
  EXPECT_FLOAT_EQ(q.w, 1.0f);
}

TEST(Math3D, Slerp)
{
  SQuaternion q;
  math3d::EulerToQuaternion({10, 20, 30}, q);
  SQuaternion out;
  // Both ends are the same rotation with opposite signs. Without turning one sign round, the
  // halfway mix would be zero.
  math3d::QuaternionSlerp(q, {-q.x, -q.y, -q.z, -q.w}, 0.5f, out);
  EXPECT_FLOAT_EQ(out.x, q.x);
  EXPECT_FLOAT_EQ(out.w, q.w);

  // Far apart: spherical, so halfway is the half angle and stays of unit length.
  SQuaternion quarter;
  math3d::EulerToQuaternion({0, 0, 90}, quarter);
  math3d::QuaternionSlerp({0, 0, 0, 1}, quarter, 0.5f, out);
  SQuaternion eighth;
  math3d::EulerToQuaternion({0, 0, 45}, eighth);
  EXPECT_NEAR(out.z, eighth.z, kTolerance);
  EXPECT_NEAR(out.w, eighth.w, kTolerance);

  // Close together (dot 0.95 or more): the plain linear mix, not normalised.
  SQuaternion small;
  // The dot product is the cosine of half the angle: cos 10° is about 0.985, above the limit,
  // while the quarter turn gives about 0.707.
  math3d::EulerToQuaternion({0, 0, 20}, small);
  math3d::QuaternionSlerp({0, 0, 0, 1}, small, 0.5f, out);
  EXPECT_FLOAT_EQ(out.z, small.z * 0.5f);
  EXPECT_FLOAT_EQ(out.w, 1 + (small.w - 1) * 0.5f);
}

TEST(Math3D, DualQuaternions)
{
  // With no rotation the translation is twice the dual part, so (1, 2, 3) moves by (2, 4, 6).
  math3d::CDualQuaternion translate({0, 0, 0, 1}, {1, 2, 3, 0});
  SMatrix m;
  translate.ToMatrix(m);
  ExpectNear(m, Translation(2, 4, 6));

  SQuaternion turn;
  math3d::EulerToQuaternion({0, 90, 0}, turn);
  math3d::CDualQuaternion rotate(turn, {0, 0, 0, 0});
  math3d::CDualQuaternion both;
  translate.Multiply(rotate, both);  // translate first, then turn
  SMatrix expected, turnMatrix;
  rotate.ToMatrix(turnMatrix);
  math3d::MatrixMultiply(expected, Translation(2, 4, 6), turnMatrix);
  both.ToMatrix(m);
  ExpectNear(m, expected);
}

TEST(Math3D, ColorToARGB)
{
  // Channels are clamped to 0..1, scaled by 255 and truncated: 0.5 gives 127, or 0x7F, and 0.999
  // gives 254, or 0xFE. NaN becomes 0. Alpha is the top byte.
  struct {
    math3d::SFloatColor color;
    uint32_t argb;
  } const cases[] = {
      {{1, 0.5f, 0, 1}, 0xFFFF7F00u},
      {{2, -1, 0, 1}, 0xFFFF0000u},
      {{0, 0, 1, 0.5f}, 0x7F0000FFu},
      {{NAN, 1.004f, 0.999f, 0}, 0x0000FFFEu},
  };
  for (const auto& c : cases) EXPECT_EQ(math3d::ColorToARGB(c.color), c.argb);
}

}  // namespace
