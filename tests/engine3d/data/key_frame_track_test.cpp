// Key-frame tracks: the straight walk over every value class, the rotation matrix order,
// the Bezier walk, and the values of empty tracks. Expected values are worked out by hand
// from the key values in each row.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/data/key_frame_track.h"

namespace {

using namespace engine3d::data;

// Pins the values that key-frame tracks give at a time t, with expected numbers worked out from
// each test's own keys. Small builders turn frame, code and value triples into tracks, which go
// through either the straight walk or the Bezier walk. Most tests are tables whose rows hold a
// track, a time and the result. Rotations are compared as quaternions through two helpers, because
// several quaternions can stand for the same turn. The last test checks that the move type picks
// the walk.
template <class T>
TrackKey<T> Key(int32_t frame, int32_t interpolation, T value)
{
  TrackKey<T> key;
  key.frame = frame;
  key.interpolation = interpolation;
  key.value = value;
  return key;
}

// Keys go in exactly in the order given, with no sorting or merging, so a row can hold equal or
// descending frames.
KeyTrack<CEmitterSize> SizeTrack(std::initializer_list<std::tuple<int32_t, int32_t, float>> keys)
{
  KeyTrack<CEmitterSize> track;
  for (auto [frame, code, value] : keys) track.push_back(Key(frame, code, CEmitterSize{value}));
  return track;
}

KeyTrack<CEmitterPos> PosTrack(std::initializer_list<std::tuple<int32_t, int32_t, float>> keys)
{
  KeyTrack<CEmitterPos> track;
  // The other components are fixed multiples of x, so a test that knows x also knows them: x = 30
  // gives y = 60, z = -30 and a fourth value of 15. The Bezier table relies on these ratios for
  // its y and radius checks.
  for (auto [frame, code, x] : keys) track.push_back(Key(frame, code, CEmitterPos{x, 2 * x, -x, x / 2, 0}));
  return track;
}

// |q| compared up to sign (q and -q are the same rotation).
void ExpectQuaternion(const math3d::SQuaternion& q, float x, float y, float z, float w)
{
  // A negative dot product means q lies on the opposite side from the expected value, so all its
  // components are flipped before comparing. For example, (0, 0, 0, -1) against (0, 0, 0, 1) gives
  // a dot product of -1 and then matches.
  const float sign = (q.w * w + q.x * x + q.y * y + q.z * z) < 0 ? -1.0f : 1.0f;
  EXPECT_NEAR(q.x * sign, x, 1e-5f);
  EXPECT_NEAR(q.y * sign, y, 1e-5f);
  EXPECT_NEAR(q.z * sign, z, 1e-5f);
  EXPECT_NEAR(q.w * sign, w, 1e-5f);
}

TEST(KeyFrameTrackTest, EmptyTracksGiveTheNeutralValueOfTheirClass)
{
  // Neutral means no effect for the way the value is used: 1 for sizes and multipliers, 0 for
  // added colours, and the identity quaternion for rotations.
  EXPECT_EQ(EvalSizeTrack({}, 3.0f), CEmitterSize{1.0f});
  EXPECT_EQ(EvalMulAlphaTrack({}, 3.0f), CFrameMulAlpha{1.0f});
  EXPECT_EQ(EvalMulColorTrack({}, 3.0f), (CFrameMulColor{1, 1, 1, 1}));
  EXPECT_EQ(EvalAddColorTrack({}, 3.0f), (CFrameAddColor{0, 0, 0, 0}));
  EXPECT_EQ(EvalPosTrackStraight({}, 3.0f), CEmitterPos{});
  EXPECT_EQ(EvalPosTrackBezier({}, 3.0f), CEmitterPos{});
  EXPECT_EQ(EvalFrameIndexTrack({}, 3.0f), CFrameIndex{0});
  ExpectQuaternion(EvalRotateTrackMatrix({}, 3.0f), 0, 0, 0, 1);
  ExpectQuaternion(EvalRotateTrack({}, 3.0f), 0, 0, 0, 1);
}

TEST(KeyFrameTrackTest, StraightWalkTable)
{
  struct Row {
    const char* what;
    KeyTrack<CEmitterSize> track;
    float t;
    float expected;
  };
  // Inside a segment the share is (t - a) / (b - a), and the code of the segment's first key
  // decides whether it is used. In the 12.5 row the share is 2.5 / 10 = 0.25, so 2 to 4 gives 2.5.
  // In the unordered row the first key, frame 20, is still ahead at 15, yet the result is the 0 of
  // the last key.
  const Row rows[] = {
      {"before the first key", SizeTrack({{10, 1, 0.0f}, {20, 1, 1.0f}}), 5.0f, 0.0f},
      {"middle of a linear segment", SizeTrack({{10, 1, 0.0f}, {20, 1, 1.0f}}), 15.0f, 0.5f},
      {"on the last key", SizeTrack({{10, 1, 0.0f}, {20, 1, 1.0f}}), 20.0f, 1.0f},
      {"after the last key", SizeTrack({{10, 1, 0.0f}, {20, 1, 1.0f}}), 25.0f, 1.0f},
      {"held segment", SizeTrack({{10, 0, 0.0f}, {20, 1, 1.0f}}), 19.9f, 0.0f},
      {"code 2 is linear for sizes", SizeTrack({{10, 2, 0.0f}, {20, 1, 1.0f}}), 15.0f, 0.5f},
      {"code 3 holds", SizeTrack({{10, 3, 0.0f}, {20, 1, 1.0f}}), 15.0f, 0.0f},
      {"code -1 holds", SizeTrack({{10, -1, 0.0f}, {20, 1, 1.0f}}), 15.0f, 0.0f},
      {"second key's code does not matter", SizeTrack({{10, 1, 2.0f}, {20, 0, 4.0f}}), 12.5f, 2.5f},
      {"equal frames: the last starts the segment", SizeTrack({{0, 1, 0.0f}, {10, 1, 1.0f}, {10, 1, 5.0f}}), 10.0f, 5.0f},
      {"equal frames: before them interpolates a to b", SizeTrack({{0, 1, 0.0f}, {10, 1, 1.0f}, {10, 1, 5.0f}}), 9.5f, 0.95f},
      {"single key", SizeTrack({{10, 1, 3.0f}}), -4.0f, 3.0f},
      {"fractional frame", SizeTrack({{0, 1, 0.0f}, {4, 1, 8.0f}}), 0.25f, 0.5f},
      {"unordered keys: the walk reaches the last key", SizeTrack({{20, 1, 1.0f}, {10, 1, 0.0f}}), 15.0f, 0.0f},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(EvalSizeTrack(row.track, row.t).value, row.expected, 1e-6f) << row.what;
  }
}

TEST(KeyFrameTrackTest, EveryClassInterpolatesEveryComponent)
{
  const KeyTrack<CFrameMulColor> mul = {Key(0, 1, CFrameMulColor{0, 0.5f, 1, 1}), Key(10, 1, CFrameMulColor{1, 0.5f, 0, 0})};
  // The share is 2.5 / 10 = 0.25, so a component going from 0 to 1 gives 0.25 and one going from 1
  // to 0 gives 0.75. These values are exact in binary, which is why plain equality works here.
  EXPECT_EQ(EvalMulColorTrack(mul, 2.5f), (CFrameMulColor{0.25f, 0.5f, 0.75f, 0.75f}));
  const KeyTrack<CFrameAddColor> add = {Key(0, 2, CFrameAddColor{0, 0, 0, 0}), Key(10, 1, CFrameAddColor{1, 2, 3, 4})};
  EXPECT_EQ(EvalAddColorTrack(add, 5.0f), (CFrameAddColor{0.5f, 1, 1.5f, 2}));
  const KeyTrack<CFrameMulAlpha> alpha = {Key(0, 1, CFrameMulAlpha{1}), Key(10, 1, CFrameMulAlpha{0})};
  EXPECT_EQ(EvalMulAlphaTrack(alpha, 5.0f), CFrameMulAlpha{0.5f});
  const KeyTrack<CEmitterPos> pos = {Key(0, 1, CEmitterPos{0, 0, 0, 0, 0}), Key(10, 1, CEmitterPos{10, 20, 30, 40, 90})};
  EXPECT_EQ(EvalPosTrackStraight(pos, 5.0f), (CEmitterPos{5, 10, 15, 20, 45}));
  // Frame indexes are never interpolated.
  const KeyTrack<CFrameIndex> index = {Key(0, 1, CFrameIndex{3}), Key(10, 1, CFrameIndex{7})};
  // Code 1 on these keys has no effect: index 3 stays until frame 10 is reached, then 7 takes over
  // at once. A time before the first key gives the first index.
  EXPECT_EQ(EvalFrameIndexTrack(index, 9.9f), CFrameIndex{3});
  EXPECT_EQ(EvalFrameIndexTrack(index, 10.0f), CFrameIndex{7});
  EXPECT_EQ(EvalFrameIndexTrack(index, -1.0f), CFrameIndex{3});
}

TEST(KeyFrameTrackTest, RotationMatrixTurnsAboutYThenXThenZ)
{
  // Each row turns one unit vector. The rows with two angles fix the order: with X before Y, the
  // fourth row would leave (1, 0, 0) alone and then give (0, 0, -1) instead of (0, 1, 0).
  struct Row {
    CEmitterRotate angles;
    math3d::S3D in;
    math3d::S3D out;
  };
  // A row vector p maps to p x RotY x RotX x RotZ.
  const Row rows[] = {
      {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // Y first: (0, 0, -1), then X: (0, 1, 0)
      {{0, 90, 90}, {1, 0, 0}, {0, 0, -1}},  // Y first: (0, 0, -1), Z leaves it
      {{90, 0, 90}, {0, 1, 0}, {0, 0, 1}},   // X first: (0, 0, 1), Z leaves it
  };
  for (const Row& row : rows) {
    const math3d::SMatrix m = row.angles.GetMatrix();
    math3d::S3D p;
    math3d::TransformCoord(row.in, m, p);
    EXPECT_NEAR(p.x, row.out.x, 1e-6f);
    EXPECT_NEAR(p.y, row.out.y, 1e-6f);
    EXPECT_NEAR(p.z, row.out.z, 1e-6f);
    // With row vectors the fourth matrix row carries the translation, so a pure rotation must have
    // 0 there and 1 in the corner.
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
  }
}

// A turn of `degrees` about Y, whichever sign convention the quaternion uses.
void ExpectTurnAboutY(const math3d::SQuaternion& q, float degrees)
{
  // A quaternion holds the sine and cosine of half the angle, and the factor turns degrees into
  // radians. For 45 degrees the half is 22.5, so |y| is about 0.3827 and |w| about 0.9239.
  const float half = 0.5f * degrees * 0.017453292f;
  EXPECT_NEAR(q.x, 0.0f, 1e-5f);
  EXPECT_NEAR(q.z, 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(q.y), std::sin(half), 1e-5f);
  EXPECT_NEAR(std::fabs(q.w), std::cos(half), 1e-5f);
}

TEST(KeyFrameTrackTest, RotationTracksGiveQuaternions)
{
  KeyTrack<CEmitterRotate> linear = {Key(0, 1, CEmitterRotate{0, 0, 0}), Key(10, 1, CEmitterRotate{0, 90, 0})};
  ExpectTurnAboutY(EvalRotateTrackMatrix(linear, 5.0f), 45.0f);
  ExpectTurnAboutY(EvalRotateTrackMatrix(linear, 2.5f), 22.5f);
  ExpectTurnAboutY(EvalRotateTrackMatrix(linear, 10.0f), 90.0f);  // the held last key
  ExpectTurnAboutY(EvalRotateTrackMatrix(linear, -3.0f), 0.0f);

  KeyTrack<CEmitterRotate> spherical = linear;
  // Code 2 on the first key selects the spherical step for rotations, whereas for sizes the same
  // code is linear. The second key's code is left alone because the first key governs the segment.
  spherical[0].interpolation = 2;
  math3d::SQuaternion expected;
  math3d::QuaternionSlerp(linear[0].value.GetQuaternion(), linear[1].value.GetQuaternion(), 0.25f, expected);
  const math3d::SQuaternion q = EvalRotateTrackMatrix(spherical, 2.5f);
  ExpectQuaternion(q, expected.x, expected.y, expected.z, expected.w);
  // Both keys turn about the same axis, so the spherical step moves evenly and a quarter of 90
  // degrees is 22.5, the same as the linear track at this time.
  ExpectTurnAboutY(q, 22.5f);

  KeyTrack<CEmitterRotate> held = linear;
  held[0].interpolation = 0;
  ExpectTurnAboutY(EvalRotateTrackMatrix(held, 9.0f), 0.0f);

  // Angles are interpolated before the turn is made: 0 to 360 degrees passes 180.
  KeyTrack<CEmitterRotate> full = {Key(0, 1, CEmitterRotate{0, 0, 0}), Key(10, 1, CEmitterRotate{0, 360, 0})};
  // The end keys describe the same orientation, so blending their quaternions would give no turn
  // at all. A half turn at frame 5 shows that the angles themselves were blended.
  ExpectTurnAboutY(EvalRotateTrackMatrix(full, 5.0f), 180.0f);
}

TEST(KeyFrameTrackTest, BezierWalkTable)
{
  // x values 0, 30, 0, 30 at evenly spaced frames: the frame is 30 s along the curve and
  // x(s) = 90 s (1 - s)^2 + 30 s^3.
  const KeyTrack<CEmitterPos> cubic = PosTrack({{0, 1, 0}, {10, 1, 30}, {20, 1, 0}, {30, 1, 30}});
  // x values 0, 20, 0 at frames 0, 10, 20: x(s) = 40 s (1 - s) with the frame 20 s.
  const KeyTrack<CEmitterPos> quadratic = PosTrack({{0, 1, 0}, {10, 1, 20}, {20, 1, 0}});
  const KeyTrack<CEmitterPos> line = PosTrack({{0, 1, 0}, {10, 1, 10}});
  // Code 0 on the first key holds x = 0 up to frame 10. From there the keys at 10 and 20 form a
  // straight step of their own, so frame 15 gives 15.
  const KeyTrack<CEmitterPos> holding = PosTrack({{0, 0, 0}, {10, 1, 10}, {20, 1, 20}});
  const KeyTrack<CEmitterPos> seven = PosTrack({{0, 1, 0}, {10, 1, 30}, {20, 1, 0}, {30, 1, 30}, {40, 1, 0}, {50, 1, 0}, {60, 1, 60}});
  struct Row {
    const char* what;
    const KeyTrack<CEmitterPos>* track;
    float t;
    float x;
    // Zero where a key's value must come back unchanged, and wider where the result is computed
    // along a curve.
    float tolerance;
  };
  // For the cubic at frame 10, s = 1/3, so x = 90 * 1/3 * 4/9 + 30/27 = 13.3333 + 1.1111 =
  // 14.4444, well short of the key's 30. The inner keys pull the curve without lying on it. The
  // middle of the second cubic is 3.75 + 7.5 = 11.25.
  const Row rows[] = {
      {"cubic start", &cubic, 0.0f, 0.0f, 0.0f},
      {"cubic end is the last key exactly", &cubic, 30.0f, 30.0f, 0.0f},
      {"after the end", &cubic, 45.0f, 30.0f, 0.0f},
      {"before the start", &cubic, -5.0f, 0.0f, 0.0f},
      {"cubic middle", &cubic, 15.0f, 15.0f, 1e-3f},
      {"cubic misses the control key at 10", &cubic, 10.0f, 14.4444f, 2e-2f},
      {"quadratic middle", &quadratic, 10.0f, 10.0f, 1e-3f},
      {"quadratic end", &quadratic, 20.0f, 0.0f, 0.0f},
      {"two keys are a straight line", &line, 2.5f, 2.5f, 1e-6f},
      {"code 0 holds", &holding, 9.0f, 0.0f, 0.0f},
      {"after a held key two keys remain", &holding, 15.0f, 15.0f, 1e-5f},
      // Seven keys: a cubic over 0..30, then a cubic over 30..60 (x 30, 0, 0, 60).
      {"second cubic starts at its first key", &seven, 30.0f, 30.0f, 1e-4f},
      {"second cubic middle", &seven, 45.0f, 30 * 0.125f + 60 * 0.125f, 1e-2f},
  };
  for (const Row& row : rows) {
    const CEmitterPos p = EvalPosTrackBezier(*row.track, row.t);
    EXPECT_NEAR(p.x, row.x, row.tolerance) << row.what;
    // y is twice x, so an error in x doubles here and so does its tolerance. The small extra term
    // leaves room for rounding in rows whose tolerance is zero.
    EXPECT_NEAR(p.y, 2 * row.x, 2 * row.tolerance + 1e-6f) << row.what;   // every component
    EXPECT_NEAR(p.radius, row.x / 2, row.tolerance + 1e-6f) << row.what;  // radius too
  }
  // The two-key line equals the straight walk.
  EXPECT_EQ(EvalPosTrack(line, 2.5f, kMoveBezier), EvalPosTrack(line, 2.5f, kMoveStraight));
}

TEST(KeyFrameTrackTest, MoveTypesChooseTheWalk)
{
  // At frame 10 the two walks differ clearly on this track: the straight one hits the key's 30,
  // while the curve passes at 14.4444. Move type 2 matches neither walk and gives the neutral
  // value.
  const KeyTrack<CEmitterPos> cubic = PosTrack({{0, 1, 0}, {10, 1, 30}, {20, 1, 0}, {30, 1, 30}});
  EXPECT_NEAR(EvalPosTrack(cubic, 10.0f, kMoveStraight).x, 30.0f, 1e-6f);
  EXPECT_NEAR(EvalPosTrack(cubic, 10.0f, kMoveBezier).x, 14.4444f, 2e-2f);
  EXPECT_EQ(EvalPosTrack(cubic, 10.0f, 2), CEmitterPos{});

  const KeyTrack<CEmitterRotate> turn = {Key(0, 1, CEmitterRotate{0, 0, 0}), Key(10, 1, CEmitterRotate{0, 90, 0})};
  ExpectTurnAboutY(EvalRotateTrackByMoveType(turn, 5.0f, kMoveStraight), 45.0f);
  ExpectTurnAboutY(EvalRotateTrackByMoveType(turn, 5.0f, kMoveBezier), 45.0f);  // two keys: a straight step
  ExpectQuaternion(EvalRotateTrackByMoveType(turn, 5.0f, 2), 0, 0, 0, 1);
}

}  // namespace
