#pragma once
// Key-frame tracks: a quantity animated over the frames of a particle effect (position,
// size, rotation, alpha, colours) or of a model's motion (colours, alpha, texture frame).
// A track is a list of keys, each giving a value at an integer frame and saying how the
// segment to the next key is filled; evaluating it at a float frame time gives one value.
// Evaluation walks the keys from the start, allocates nothing and changes nothing.
//
// The value classes and their empty-track values:
//   CEmitterPos    x, y, z, radius, angle     (0, 0, 0, 0, 0)
//   CEmitterSize   one factor                  1
//   CEmitterRotate x, y, z degrees             identity quaternion
//   CFrameMulAlpha one factor                  1
//   CFrameMulColor r, g, b, a                  (1, 1, 1, 1)
//   CFrameAddColor r, g, b, a                  (0, 0, 0, 0)
//   CFrameIndex    one int                     0
// A default-constructed value is also the value of a key made from nothing.
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"

namespace engine3d::data {

// How the segment from a key to the next is filled.
enum : int32_t { kInterpolateNone = 0, kInterpolateLinear = 1, kInterpolateSpherical = 2 };

template <class T>
struct TrackKey {
  int32_t frame = 0;
  int32_t interpolation = kInterpolateLinear;
  T value{};
  int32_t mark = -1;  // editor mark: copied with the key, never evaluated or stored in files
};

template <class T>
using KeyTrack = std::vector<TrackKey<T>>;

struct CEmitterPos {
  float x = 0, y = 0, z = 0;
  float radius = 0;  // spawn offset distance
  float angle = 0;   // spawn offset direction, degrees about the vertical axis
  friend CEmitterPos operator+(const CEmitterPos& a, const CEmitterPos& b)
  {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.radius + b.radius, a.angle + b.angle};
  }
  friend CEmitterPos operator-(const CEmitterPos& a, const CEmitterPos& b)
  {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.radius - b.radius, a.angle - b.angle};
  }
  friend CEmitterPos operator*(const CEmitterPos& a, float s) { return {a.x * s, a.y * s, a.z * s, a.radius * s, a.angle * s}; }
  bool operator==(const CEmitterPos&) const = default;
};

struct CEmitterSize {
  float value = 1.0f;
  friend CEmitterSize operator+(CEmitterSize a, CEmitterSize b) { return {a.value + b.value}; }
  friend CEmitterSize operator-(CEmitterSize a, CEmitterSize b) { return {a.value - b.value}; }
  friend CEmitterSize operator*(CEmitterSize a, float s) { return {a.value * s}; }
  bool operator==(const CEmitterSize&) const = default;
};

struct CEmitterRotate {
  float x = 0, y = 0, z = 0;  // degrees about each axis
  friend CEmitterRotate operator+(const CEmitterRotate& a, const CEmitterRotate& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend CEmitterRotate operator-(const CEmitterRotate& a, const CEmitterRotate& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend CEmitterRotate operator*(const CEmitterRotate& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  bool operator==(const CEmitterRotate&) const = default;

  // RotY * RotX * RotZ: a row vector is turned about Y, then X, then Z.
  math3d::SMatrix GetMatrix() const;
  math3d::SQuaternion GetQuaternion() const;
};

struct CFrameMulAlpha {
  float value = 1.0f;
  friend CFrameMulAlpha operator+(CFrameMulAlpha a, CFrameMulAlpha b) { return {a.value + b.value}; }
  friend CFrameMulAlpha operator-(CFrameMulAlpha a, CFrameMulAlpha b) { return {a.value - b.value}; }
  friend CFrameMulAlpha operator*(CFrameMulAlpha a, float s) { return {a.value * s}; }
  bool operator==(const CFrameMulAlpha&) const = default;
};

struct CFrameMulColor {
  float r = 1, g = 1, b = 1, a = 1;
  friend CFrameMulColor operator+(const CFrameMulColor& p, const CFrameMulColor& q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
  friend CFrameMulColor operator-(const CFrameMulColor& p, const CFrameMulColor& q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
  friend CFrameMulColor operator*(const CFrameMulColor& p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
  bool operator==(const CFrameMulColor&) const = default;
};

struct CFrameAddColor {
  float r = 0, g = 0, b = 0, a = 0;
  friend CFrameAddColor operator+(const CFrameAddColor& p, const CFrameAddColor& q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
  friend CFrameAddColor operator-(const CFrameAddColor& p, const CFrameAddColor& q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
  friend CFrameAddColor operator*(const CFrameAddColor& p, float s) { return {p.r * s, p.g * s, p.b * s, p.a * s}; }
  bool operator==(const CFrameAddColor&) const = default;
};

// A texture animation frame number; held, never interpolated.
struct CFrameIndex {
  int32_t value = 0;
  bool operator==(const CFrameIndex&) const = default;
};

// a + (b - a) * u for codes 1 and 2; a copy of a for any other code.
template <class T>
T InterpolateFrameValue(const T& a, float u, const T& b, int32_t interpolation)
{
  if (interpolation == kInterpolateLinear || interpolation == kInterpolateSpherical) return a + (b - a) * u;
  return a;
}

// 1: the quaternion of the linearly interpolated angles; 2: the slerp of the two keys'
// quaternions; any other code: the quaternion of a.
math3d::SQuaternion InterpolateRotate(const CEmitterRotate& a, float u, const CEmitterRotate& b, int32_t interpolation);

// The straight walk shared by every evaluator below. Before the first key the first key's
// value; from the last key on the last key's value; in between the segment whose first key
// has frame <= t < next frame (of several keys at one frame, the last), filled by
// segment(a, u, b, code) with u = 0 unless the segment has length and code 1 or 2.
// hold(value) turns a key's value into the result.
template <class T, class Hold, class Segment>
auto WalkTrack(const KeyTrack<T>& keys, float t, Hold hold, Segment segment) -> decltype(hold(keys[0].value))
{
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    const TrackKey<T>& key = keys[i];
    if (static_cast<float>(key.frame) > t) continue;
    if (i + 1 == n) return hold(key.value);
    const TrackKey<T>& next = keys[i + 1];
    if (t >= static_cast<float>(next.frame)) continue;
    const int32_t length = next.frame - key.frame;
    float u = 0.0f;
    if (length > 0 && (key.interpolation == kInterpolateLinear || key.interpolation == kInterpolateSpherical)) {
      u = (t - static_cast<float>(key.frame)) / static_cast<float>(length);
    }
    return segment(key.value, u, next.value, key.interpolation);
  }
  return hold(keys[0].value);
}

CEmitterPos EvalPosTrackStraight(const KeyTrack<CEmitterPos>& keys, float t);
CEmitterSize EvalSizeTrack(const KeyTrack<CEmitterSize>& keys, float t);
CFrameMulAlpha EvalMulAlphaTrack(const KeyTrack<CFrameMulAlpha>& keys, float t);
CFrameMulColor EvalMulColorTrack(const KeyTrack<CFrameMulColor>& keys, float t);
CFrameAddColor EvalAddColorTrack(const KeyTrack<CFrameAddColor>& keys, float t);
math3d::SQuaternion EvalRotateTrackMatrix(const KeyTrack<CEmitterRotate>& keys, float t);
CFrameIndex EvalFrameIndexTrack(const KeyTrack<CFrameIndex>& keys, float t);

// The Bezier walk: runs of keys with a non-zero code form cubic (four keys) or quadratic
// (three keys left) segments whose middle keys are control points; two keys left give a
// straight line; a key with code 0 holds up to the next key.
CEmitterPos EvalPosTrackBezier(const KeyTrack<CEmitterPos>& keys, float t);
math3d::SQuaternion EvalRotateTrack(const KeyTrack<CEmitterRotate>& keys, float t);

// Move type 0 straight, 1 Bezier; any other type gives the zero position / identity.
enum : int32_t { kMoveStraight = 0, kMoveBezier = 1 };
CEmitterPos EvalPosTrack(const KeyTrack<CEmitterPos>& keys, float t, int32_t moveType);
math3d::SQuaternion EvalRotateTrackByMoveType(const KeyTrack<CEmitterRotate>& keys, float t, int32_t moveType);

}  // namespace engine3d::data
