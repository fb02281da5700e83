// The camera, the projection, the view pyramid and the matrix functions, cross-checked
// against GLM (column vectors: our row-vector matrix m[i][j] is GLM's mat[i][j], since GLM
// indexes [column][row] and ours is the transpose).
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdint>
#include <random>

#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/debug_lines.h"
#include "engine3d/geometry/matrix_functions.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;
using math3d::SMatrix;

// The tolerance is absolute and applies per element, so a caller whose matrix holds translations
// in the tens passes a looser one than the default.
void ExpectSame(const SMatrix& ours, const glm::mat4& theirs, float tolerance = 1e-5f)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(ours.m[i][j], theirs[i][j], tolerance) << i << "," << j;
}

void ExpectSame(const SMatrix& ours, const SMatrix& theirs, float tolerance = 1e-5f)
{
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(ours.m[i][j], theirs.m[i][j], tolerance) << i << "," << j;
}

// glm::rotate takes radians, hence the factor pi / 180; starting from the identity leaves a pure
// rotation.
glm::mat4 GlmRotation(float degrees, glm::vec3 axis) { return glm::rotate(glm::mat4(1), degrees * 0.017453292f, axis); }

// Pins the view's handedness with the simplest case: an unturned camera at z = -10 looks along +Z,
// so the origin gets depth 0 - (-10) = 10. A right-handed view would give -10.
TEST(Camera, OriginSeenFromBehind)
{
  CCamera camera;
  camera.position = {0, 0, -10};
  S3D out;
  math3d::TransformCoord({0, 0, 0}, camera.GetViewMatrix(), out);
  EXPECT_FLOAT_EQ(out.x, 0.0f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 10.0f);
}

// Twenty cameras from a fixed seed, so a failing index reported by the trace can be run again. The
// GLM side is assembled from separate rotations and a translation, which checks the order of the
// factors as well as their values.
TEST(Camera, ViewMatrixAndAxesMatchGlm)
{
  std::mt19937 random(5);
  std::uniform_real_distribution<float> angle(-180, 180), coordinate(-50, 50);
  for (int i = 0; i < 20; ++i) {
    CCamera camera;
    camera.position = {coordinate(random), coordinate(random), coordinate(random)};
    camera.yaw = angle(random);
    // Halved to stay within -90..90, straight down to straight up.
    camera.pitch = angle(random) / 2;
    SCOPED_TRACE(i);
    // With column vectors the factors apply from right to left: move the camera to the origin,
    // turn by yaw about Y, then by pitch about X. Swapping the two rotations would only agree when
    // one of the angles is zero.
    const glm::mat4 view = GlmRotation(camera.pitch, {1, 0, 0}) * GlmRotation(camera.yaw, {0, 1, 0}) *
                           glm::translate(glm::mat4(1), {-camera.position.x, -camera.position.y, -camera.position.z});
    // The translation terms sum products of coordinates up to 50, so float rounding is larger here
    // than in the pure rotations below.
    ExpectSame(camera.GetViewMatrix(), view, 1e-4f);
    // The axes are the camera's orientation: the inverse of the view's rotation.
    const glm::mat4 axes = glm::inverse(GlmRotation(camera.pitch, {1, 0, 0}) * GlmRotation(camera.yaw, {0, 1, 0}));
    ExpectSame(camera.GetAxes(), axes);
    // The rotation quaternion gives the view's rotation back.
    SMatrix fromQuaternion;
    camera.GetRotation().ToMatrix(fromQuaternion);
    SMatrix rotation = camera.GetViewMatrix();
    // The quaternion carries no translation, and with row vectors the view keeps its own in row 3;
    // clearing it leaves the two rotations to compare.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0;
    ExpectSame(fromQuaternion, rotation, 1e-5f);
  }
}

TEST(Projection, PerspectiveMatchesGlmAndOrthographicScales)
{
  CProjection p;
  p.Set(10, 800, 600, 70, 45);
  // Our field of view is horizontal; GLM's vertical one follows from the aspect.
  const float tanHalf = std::tan(45 * 0.5f * 0.017453292f);
  // The vertical half angle has tangent 0.41421 * 600 / 800 = 0.31066, a full angle of about 34.5
  // degrees. LH_ZO is the left-handed form with depth running from 0 to 1.
  const glm::mat4 glmP = glm::perspectiveLH_ZO(2 * std::atan(tanHalf * 600 / 800), 800.0f / 600.0f, 10.0f, 70.0f);
  ExpectSame(p.matrix, glmP);
  EXPECT_NEAR(p.nearHalfWidth, 10 * tanHalf, 1e-5f);
  EXPECT_NEAR(p.farHalfHeight, 70 * tanHalf * 600 / 800, 1e-4f);
  // A negative field of view selects the orthographic form, and its magnitude is the X scale: -20
  // gives 20, and Y gets 20 * 800 / 600 = 26.67 to keep the aspect. m[3][3] is 1, so w stays 1.
  p.Set(1, 800, 600, 100, -20);
  EXPECT_FLOAT_EQ(p.matrix.m[0][0], 20.0f);
  EXPECT_NEAR(p.matrix.m[1][1], 26.666666f, 1e-4f);
  EXPECT_FLOAT_EQ(p.matrix.m[3][3], 1.0f);
  p.Set(5, 800, 0, 5, 60);  // no depth range, no height: zero terms
  EXPECT_FLOAT_EQ(p.matrix.m[2][2], 0.0f);
  EXPECT_FLOAT_EQ(p.matrix.m[1][1], 0.0f);
}

// Expected terms are written out as numbers, independent of GLM, and include the sizes and depths
// that would divide by zero. For "right angle" tan 45 = 1, so m00 = 1, m11 = 800 / 600, m22 = 101
// / 100 and m32 = -1 * 101 / 100.
TEST(Projection, MatrixTermsFollowTheFieldOfView)
{
  struct SCase {
    const char* name;
    float nearZ;
    int32_t width, height;
    float farZ, fov;
    float m00, m11, m22, m23, m32, m33;
    float nearHalfWidth, nearHalfHeight, farHalfWidth;
  };
  // Stands in a column whose value a row leaves open; the checks below test for it with isnan,
  // since NaN compares unequal even to itself.
  const float nan = std::nanf("");  // not checked
  const SCase cases[] = {
      {"orthographic", 10, 800, 600, 70, -20, 20, 26.666666f, 1.0f / 60, 0, -10.0f / 60, 1, nan, nan, nan},
      {"right angle", 1, 800, 600, 101, 90, 1, 1.3333333f, 1.01f, 1, -1.01f, 0, 1, 0.75f, 101},
      {"default", 10, 800, 600, 70, 45, 2.4142137f, 3.2189515f, 70.0f / 60, 1, -700.0f / 60, 0, 4.1421356f, 3.1066017f,
       28.994949f},
      {"zero height", 10, 800, 0, 70, 45, 2.4142137f, 0, 70.0f / 60, 1, -700.0f / 60, 0, 4.1421356f, 0, nan},
      {"zero height orthographic", 10, 800, 0, 70, -5, 5, 0, 1.0f / 60, 0, -10.0f / 60, 1, nan, nan, nan},
      {"zero depth", 5, 800, 600, 5, 90, 1, 1.3333333f, 0, 1, 0, 0, nan, nan, nan},
      {"zero width", 1, 0, 600, 101, 90, 1, 0, 1.01f, 1, -1.01f, 0, 1, 0, 101},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CProjection p;
    p.Set(c.nearZ, c.width, c.height, c.farZ, c.fov);
    const auto& m = p.matrix.m;
    EXPECT_NEAR(m[0][0], c.m00, 1e-5f);
    EXPECT_NEAR(m[1][1], c.m11, 1e-5f);
    EXPECT_NEAR(m[2][2], c.m22, 1e-5f);
    // Exact comparison is right for m23 and m33: they are 0 or 1 and tell the perspective form (1,
    // 0) from the orthographic one (0, 1).
    EXPECT_EQ(m[2][3], c.m23);
    EXPECT_NEAR(m[3][2], c.m32, 1e-5f);
    EXPECT_EQ(m[3][3], c.m33);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        // The diagonal and the two depth and w terms are the elements a projection may fill; the
        // remaining ten have to be exactly zero.
        const bool named = (i == j) || (i == 2 && j == 3) || (i == 3 && j == 2);
        if (!named) {
          EXPECT_EQ(m[i][j], 0.0f) << i << j;
        }
        // Catches an infinity or NaN from a zero height, width or depth range.
        EXPECT_TRUE(std::isfinite(m[i][j])) << i << j;
      }
    }
    if (!std::isnan(c.nearHalfWidth)) {
      EXPECT_NEAR(p.nearHalfWidth, c.nearHalfWidth, 1e-4f);
    }
    if (!std::isnan(c.nearHalfHeight)) {
      EXPECT_NEAR(p.nearHalfHeight, c.nearHalfHeight, 1e-4f);
    }
    if (!std::isnan(c.farHalfWidth)) {
      EXPECT_NEAR(p.farHalfWidth, c.farHalfWidth, 1e-3f);
    }
    // The inputs are kept as given, including a zero size and a negative field of view.
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.fieldOfView, c.fov);
  }
  // A fresh projection is the default one.
  CProjection fresh;
  EXPECT_EQ(fresh.nearZ, 10.0f);
  EXPECT_EQ(fresh.farZ, 70.0f);
  EXPECT_EQ(fresh.fieldOfView, 45.0f);
}

// The plane is normal (0, 1, 0) with d = 5, so a point's signed distance is y + 5. The first
// segment runs from +5 to -5 and crosses halfway; the others end at +1, +15 and +5, on the side
// they started from.
TEST(Projection, SegmentPlaneIntersect)
{
  const SPlane ground{0, 1, 0, 5};  // y = -5
  S3D hit;
  ASSERT_TRUE(SegmentPlaneIntersect(ground, {1, 0, 2}, {1, -10, 2}, hit));
  EXPECT_FLOAT_EQ(hit.y, -5.0f);
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {0, -4, 0}, hit));  // stops short
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {0, 10, 0}, hit));  // away from it
  EXPECT_FALSE(SegmentPlaneIntersect(ground, {0, 0, 0}, {10, 0, 3}, hit));  // parallel
}

// Compares the pyramid's point test with clip space from GLM, for ten cameras and 2000 points per
// camera.
TEST(ViewPyramid, AgreesWithGlmClipSpace)
{
  std::mt19937 random(9);
  std::uniform_real_distribution<float> angle(-180, 180), coordinate(-60, 60);
  int inside = 0, outside = 0;
  for (int i = 0; i < 10; ++i) {
    CCamera camera;
    camera.position = {coordinate(random) / 4, coordinate(random) / 4, coordinate(random) / 4};
    camera.yaw = angle(random);
    camera.pitch = angle(random) / 3;
    CProjection projection;
    projection.Set(1, 800, 600, 80, 70);
    const CViewPyramid pyramid(camera, projection);
    const glm::mat4 view = GlmRotation(camera.pitch, {1, 0, 0}) * GlmRotation(camera.yaw, {0, 1, 0}) *
                           glm::translate(glm::mat4(1), {-camera.position.x, -camera.position.y, -camera.position.z});
    const float tanHalf = std::tan(70 * 0.5f * 0.017453292f);
    const glm::mat4 clip =
        glm::perspectiveLH_ZO(2 * std::atan(tanHalf * 600 / 800), 800.0f / 600.0f, 1.0f, 80.0f) * view;
    for (int k = 0; k < 2000; ++k) {
      const S3D p{coordinate(random), coordinate(random), coordinate(random)};
      const glm::vec4 c = clip * glm::vec4(p.x, p.y, p.z, 1);
      // Points this close to a plane are left out of both groups, because rounding may put them on
      // either side in the two calculations. The margin grows with w, as the clip bounds do.
      const float margin = 1e-3f * std::abs(c.w) + 1e-3f;
      // Inside means x and y within -w..w and z within 0..w, the zero-to-one depth convention.
      const bool in = c.x >= -c.w + margin && c.x <= c.w - margin && c.y >= -c.w + margin && c.y <= c.w - margin &&
                      c.z >= margin && c.z <= c.w - margin;
      const bool out = c.x < -c.w - margin || c.x > c.w + margin || c.y < -c.w - margin || c.y > c.w + margin ||
                       c.z < -margin || c.z > c.w + margin;
      if (in) {
        EXPECT_TRUE(pyramid.ContainsPoint(p)) << k;
        ++inside;
      }
      if (out) {
        EXPECT_FALSE(pyramid.ContainsPoint(p)) << k;
        ++outside;
      }
    }
  }
  // Guards against a test that passes because hardly any point was checked.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 1000);
}

// The specialised products may skip terms known to be zero or one, so they are held against the
// general product of the same matrices.
TEST(MatrixFunctions, SpecialisedProductsEqualFullProducts)
{
  std::mt19937 random(2);
  std::uniform_real_distribution<float> value(-3, 3), angle(-180, 180);
  for (int i = 0; i < 10; ++i) {
    SMatrix m;
    for (auto& row : m.m)
      for (float& v : row) v = value(random);
    const float a = angle(random), b = angle(random);
    SMatrix rx, ry, full;
    math3d::MatrixRotationX(rx, a);
    math3d::MatrixRotationY(ry, b);
    const SMatrix rz = MakeRotationZMatrix(a);
    math3d::MatrixMultiply(full, m, rx);
    ExpectSame(MultiplyRotationX(m, rx), full);
    math3d::MatrixMultiply(full, m, rz);
    ExpectSame(MultiplyRotationZ(m, rz), full);
    math3d::MatrixMultiply(full, ry, rx);
    ExpectSame(MultiplyRotationYX(ry, rx), full);
    // The products above would agree even if the Z rotation turned the wrong way; GLM settles its
    // direction.
    ExpectSame(rz, GlmRotation(a, {0, 0, 1}));
  }
  // With row vectors s * t scales first and then moves: (1, 1, 1) becomes (2 + 5, 3 + 6, 4 + 7) =
  // (7, 9, 11). GLM writes the same transform with the factors reversed.
  const SMatrix s = MakeScaleMatrix(2, 3, 4), t = MakeTranslateMatrix(5, 6, 7);
  SMatrix st;
  math3d::MatrixMultiply(st, s, t);
  ExpectSame(CombineScaleAndTranslation(s, t), st);
  ExpectSame(st, glm::translate(glm::mat4(1), {5, 6, 7}) * glm::scale(glm::mat4(1), {2, 3, 4}));
}

// Three circles of 20 segments make the 60 lines, stored circle after circle, which the index
// arithmetic below depends on.
TEST(DebugLines, SphereIsSixtyLinesOnItsCircles)
{
  std::vector<CLine> lines;
  AppendDebugSphere(lines, 2.0f, {1, 2, 3}, 0xff102030);
  ASSERT_EQ(lines.size(), 60u);
  for (const CLine& l : lines) {
    EXPECT_EQ(l.start.color, 0xff102030u);
    EXPECT_EQ(l.end.color, 0xff102030u);
    for (const CPoint& p : {l.start, l.end}) EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2, p.z - 3), 2.0f, 1e-5f);
  }
  // Each circle closes on itself: its first and last points meet.
  for (int circle = 0; circle < 3; ++circle) {
    const CPoint& a = lines[size_t(circle * 20)].start;
    const CPoint& b = lines[size_t(circle * 20 + 19)].end;
    EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y, a.z - b.z), 0.0f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(lines[0].start.x, 3.0f);   // X-Z circle starts at +X
  EXPECT_FLOAT_EQ(lines[20].start.y, 4.0f);  // Y-Z circle at +Y
  // One step is 2 pi / 20 = 0.314 radians, so the first segment ends at z = 3 - 2 * 0.309 = 2.382:
  // the circle sets off towards -Z.
  EXPECT_NEAR(lines[0].end.z, 3 - 2 * std::sin(0.31415927f), 1e-5f);
}

}  // namespace
