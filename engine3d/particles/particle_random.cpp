/*
 * Turns generator words into ranged values, points and directions, all through DrawUnit. Points
 * and cone directions are found by rejection, so the number of words they use depends on the
 * values drawn, and kDrawTries bounds the loops.
 */
#include "engine3d/particles/particle_random.h"

#include <cmath>

namespace engine3d::particles {

namespace {

constexpr int kDrawTries = 100;

float Signed(math::CRand521& random) { return 2.0f * DrawUnit(random) - 1.0f; }

}  // namespace

float DrawUnit(math::CRand521& random)
{
  // Rounding to float can turn the largest words into exactly 1, so callers must not count on a
  // result below 1.
  return static_cast<float>(static_cast<double>(random.Next()) * (1.0 / 4294967296.0));
}

float DrawRanged(math::CRand521& random, const CParamWithRandRange& param)
{
  if (param.range == 0.0f) return param.value;
  return param.value + (DrawUnit(random) - 0.5f) * param.range;
}

math3d::S3D RandomDirection(math::CRand521& random)
{
  math3d::S3D d;
  d.x = DrawUnit(random) - 0.5f;
  d.y = DrawUnit(random) - 0.5f;
  d.z = DrawUnit(random) - 0.5f;
  return Normalized(d);
}

math3d::S3D RandomPointInSphere(math::CRand521& random, float r)
{
  for (int i = 0; i < kDrawTries; ++i) {
    const float x = Signed(random), y = Signed(random), z = Signed(random);
    if (x * x + y * y + z * z <= 1.0f) return {x * r, y * r, z * r};
  }
  return {r, 0.0f, 0.0f};
}

math3d::S3D RandomPointInDisc(math::CRand521& random, float r)
{
  for (int i = 0; i < kDrawTries; ++i) {
    const float x = Signed(random), z = Signed(random);
    if (x * x + z * z <= 1.0f) return {x * r, 0.0f, z * r};
  }
  return {r, 0.0f, 0.0f};
}

math3d::S3D RandomDirectionInCone(math::CRand521& random, const math3d::S3D& axis, float angle)
{
  if (angle <= 0.0f) return axis;
  const float c = std::cos(angle * math3d::kDegreesToRadians);
  // A narrow cone rejects nearly every try: at 5 degrees the plain axis is a common result.
  for (int i = 0; i < kDrawTries; ++i) {
    const math3d::S3D d = RandomDirection(random);
    if (Dot(axis, d) >= c) return d;
  }
  return axis;
}

}  // namespace engine3d::particles
