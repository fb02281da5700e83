/*
 * Evaluates key tracks at a float frame time by two walks. The straight walk, WalkTrack from the
 * header, finds the two keys around t and lets a segment function blend them. WalkBezier jumps
 * along runs of up to four keys and hands a curved run to EvalBezierSegment, which searches for
 * the curve parameter whose frame is t. Rotations are keyed in degrees and leave as quaternions,
 * through the hold and segment functions given to the walks. EvalPosTrack and
 * EvalRotateTrackByMoveType pick the walk.
 */
#include "engine3d/data/key_frame_track.h"

#include <cmath>

namespace engine3d::data {

namespace {

constexpr float kDegToRad = 0.017453292f;

math3d::SQuaternion QuaternionOf(const CEmitterRotate& r) { return r.GetQuaternion(); }

// s^e with the float power function; an exponent of 2 as a product.
float BezierPower(float s, int e) { return e == 2 ? s * s : std::pow(s, static_cast<float>(e)); }

// The Bernstein-weighted sum of m keys from `first` at parameter s, value and frame.
template <class T>
T BezierPoint(const KeyTrack<T>& keys, size_t first, int m, float s, float& frame)
{
  // Row 0 is for degree 2 and row 1 for degree 3, so m has to be 3 or 4.
  static constexpr float kBinomial[2][4] = {{1, 2, 1, 0}, {1, 3, 3, 1}};
  const int degree = m - 1;
  T value{};
  frame = 0.0f;
  for (int j = 0; j <= degree; ++j) {
    const float w = kBinomial[degree - 2][j] * BezierPower(s, j) * BezierPower(1.0f - s, degree - j);
    const TrackKey<T>& key = keys[first + static_cast<size_t>(j)];
    value = j == 0 ? key.value * w : value + key.value * w;
    // The frame is weighted like the value, so time does not run evenly with s: at s = 0.5 a cubic
    // weighs its keys 0.125, 0.375, 0.375, 0.125, and frames 0, 2, 4, 30 give 6, not 15.
    frame += w * static_cast<float>(key.frame);
  }
  return value;
}

// The curve point at frame time t, found by eight halvings of the parameter interval and
// a straight step between the two points that enclose t.
template <class T>
T EvalBezierSegment(const KeyTrack<T>& keys, size_t first, int m, float t)
{
  float fa = 0.0f;
  float fb = 0.0f;
  T a = BezierPoint(keys, first, m, 0.0f, fa);
  T b = BezierPoint(keys, first, m, 1.0f, fb);
  float lo = 0.0f;
  float hi = 1.0f;
  // Keeps fa <= t < fb, true at entry because the walk calls this only for t inside the run. Eight
  // halvings leave a parameter interval of 1/256. Where control frames make time turn back, this
  // settles on one of the crossings.
  for (int step = 0; step < 8; ++step) {
    const float mid = (lo + hi) * 0.5f;
    float fc = 0.0f;
    T c = BezierPoint(keys, first, m, mid, fc);
    if (fc > t) {
      hi = mid;
      b = c;
      fb = fc;
    } else {
      lo = mid;
      a = c;
      fa = fc;
    }
  }
  if (fa == fb) return a;
  return a + (b - a) * ((t - fa) / (fb - fa));
}

// Reads keys[0] at once, so callers must handle an empty track first.
template <class T, class Hold>
auto WalkBezier(const KeyTrack<T>& keys, float t, Hold hold) -> decltype(hold(keys[0].value))
{
  const size_t n = keys.size();
  size_t i = 0;
  for (;;) {
    const TrackKey<T>& key = keys[i];
    // True only at key 0: i moves on only once t has reached the new key's frame.
    if (static_cast<float>(key.frame) > t) return hold(keys[0].value);
    if (i + 1 == n) return hold(key.value);
    if (key.interpolation == kInterpolateNone) {
      if (t < static_cast<float>(keys[i + 1].frame)) return hold(key.value);
      ++i;
      continue;
    }
    // Neighbouring runs share an end key: eight keys with non-zero codes give cubics over 0-3 and
    // 3-6, then a line from 6 to 7. Only the code of the key that starts a run is read, so codes 1
    // and 2 act alike here.
    if (i + 3 < n) {
      if (t >= static_cast<float>(keys[i + 3].frame)) {
        i += 3;
        continue;
      }
      return hold(EvalBezierSegment(keys, i, 4, t));
    }
    if (i + 2 == n - 1) {
      if (t >= static_cast<float>(keys[i + 2].frame)) return hold(keys[i + 2].value);
      return hold(EvalBezierSegment(keys, i, 3, t));
    }
    const TrackKey<T>& next = keys[i + 1];
    if (t >= static_cast<float>(next.frame)) return hold(next.value);
    const int32_t length = next.frame - key.frame;
    if (length <= 0) return hold(key.value);
    const float u = (t - static_cast<float>(key.frame)) / static_cast<float>(length);
    return hold(key.value + (next.value - key.value) * u);
  }
}

template <class T>
T EvalStraight(const KeyTrack<T>& keys, float t)
{
  // WalkTrack falls back to keys[0], which an empty track does not have.
  if (keys.empty()) return T{};
  return WalkTrack(keys, t, [](const T& v) { return v; }, InterpolateFrameValue<T>);
}

}  // namespace

math3d::SMatrix CEmitterRotate::GetMatrix() const
{
  const float cx = std::cos(x * kDegToRad), sx = std::sin(x * kDegToRad);
  const float cy = std::cos(y * kDegToRad), sy = std::sin(y * kDegToRad);
  const float cz = std::cos(z * kDegToRad), sz = std::sin(z * kDegToRad);
  const math3d::SMatrix rotY(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
  const math3d::SMatrix rotX(1, 0, 0, 0, 0, cx, sx, 0, 0, -sx, cx, 0, 0, 0, 0, 1);
  const math3d::SMatrix rotZ(cz, sz, 0, 0, -sz, cz, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  math3d::SMatrix out;
  math3d::MatrixMultiply(out, rotY, rotX);
  // Passes out as both target and left operand, so MatrixMultiply has to allow that overlap.
  math3d::MatrixMultiply(out, out, rotZ);
  return out;
}

math3d::SQuaternion CEmitterRotate::GetQuaternion() const
{
  math3d::SQuaternion q;
  math3d::MatrixToQuaternion(GetMatrix(), q);
  return q;
}

math3d::SQuaternion InterpolateRotate(const CEmitterRotate& a, float u, const CEmitterRotate& b, int32_t interpolation)
{
  // Blends plain numbers with no wrap at 360: from 350 to 10 degrees, u = 0.5 gives 180, not 0.
  if (interpolation == kInterpolateLinear) return (a + (b - a) * u).GetQuaternion();
  if (interpolation == kInterpolateSpherical) {
    math3d::SQuaternion q;
    math3d::QuaternionSlerp(a.GetQuaternion(), b.GetQuaternion(), u, q);
    return q;
  }
  return a.GetQuaternion();
}

CEmitterPos EvalPosTrackStraight(const KeyTrack<CEmitterPos>& keys, float t) { return EvalStraight(keys, t); }
CEmitterSize EvalSizeTrack(const KeyTrack<CEmitterSize>& keys, float t) { return EvalStraight(keys, t); }
CFrameMulAlpha EvalMulAlphaTrack(const KeyTrack<CFrameMulAlpha>& keys, float t) { return EvalStraight(keys, t); }
CFrameMulColor EvalMulColorTrack(const KeyTrack<CFrameMulColor>& keys, float t) { return EvalStraight(keys, t); }
CFrameAddColor EvalAddColorTrack(const KeyTrack<CFrameAddColor>& keys, float t) { return EvalStraight(keys, t); }

math3d::SQuaternion EvalRotateTrackMatrix(const KeyTrack<CEmitterRotate>& keys, float t)
{
  if (keys.empty()) return math3d::SQuaternion{};
  return WalkTrack(keys, t, QuaternionOf, InterpolateRotate);
}

CFrameIndex EvalFrameIndexTrack(const KeyTrack<CFrameIndex>& keys, float t)
{
  if (keys.empty()) return CFrameIndex{};
  // CFrameIndex has no arithmetic, so the segment function returns its first key: with 3 at frame
  // 0 and 4 at frame 10, t = 9.9 still gives 3.
  return WalkTrack(
      keys, t, [](const CFrameIndex& v) { return v; }, [](const CFrameIndex& a, float, const CFrameIndex&, int32_t) { return a; });
}

CEmitterPos EvalPosTrackBezier(const KeyTrack<CEmitterPos>& keys, float t)
{
  if (keys.empty()) return CEmitterPos{};
  return WalkBezier(keys, t, [](const CEmitterPos& v) { return v; });
}

math3d::SQuaternion EvalRotateTrack(const KeyTrack<CEmitterRotate>& keys, float t)
{
  if (keys.empty()) return math3d::SQuaternion{};
  // The curve runs through the angles in degrees; only the finished point becomes a quaternion.
  return WalkBezier(keys, t, QuaternionOf);
}

CEmitterPos EvalPosTrack(const KeyTrack<CEmitterPos>& keys, float t, int32_t moveType)
{
  if (moveType == kMoveStraight) return EvalPosTrackStraight(keys, t);
  if (moveType == kMoveBezier) return EvalPosTrackBezier(keys, t);
  return CEmitterPos{};
}

math3d::SQuaternion EvalRotateTrackByMoveType(const KeyTrack<CEmitterRotate>& keys, float t, int32_t moveType)
{
  if (moveType == kMoveStraight) return EvalRotateTrackMatrix(keys, t);
  if (moveType == kMoveBezier) return EvalRotateTrack(keys, t);
  return math3d::SQuaternion{};
}

}  // namespace engine3d::data
