#pragma once
// The random draws of particle creation. Every draw takes the next word w of the object's
// generator and forms u = w * 2^-32 (in double, then float), so u lies in 0 .. 1. Which
// draws happen and in what order decides every particle of an effect, so the order of the
// calls made by the particle spawn is part of the effect's look.
#include "engine3d/particles/particle_effect.h"
#include "foundation/math/rand521.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::particles {

// u in 0 .. 1 from the generator's next word.
float DrawUnit(math::CRand521& random);
// value + (u - 0.5) * range; a zero range takes value and draws nothing.
float DrawRanged(math::CRand521& random, const CParamWithRandRange& param);

// Three draws, each u - 0.5, normalized (a cube-distributed direction; zero stays zero).
math3d::S3D RandomDirection(math::CRand521& random);
// Up to 100 tries of three draws 2u - 1 inside the unit ball, scaled by r; (r, 0, 0) after.
math3d::S3D RandomPointInSphere(math::CRand521& random, float r);
// Up to 100 tries of two draws 2u - 1 (x, z) inside the unit disc, scaled by r; (r, 0, 0) after.
math3d::S3D RandomPointInDisc(math::CRand521& random, float r);
// A RandomDirection within `angle` degrees of `axis` (axis . d >= cos angle); the axis when
// the angle is 0 or less, or after 100 failed tries.
math3d::S3D RandomDirectionInCone(math::CRand521& random, const math3d::S3D& axis, float angle);

// Small vector helpers of the particle runtime.
inline math3d::S3D Add(const math3d::S3D& a, const math3d::S3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline math3d::S3D Sub(const math3d::S3D& a, const math3d::S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline math3d::S3D Scale(const math3d::S3D& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const math3d::S3D& a, const math3d::S3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline math3d::S3D Cross(const math3d::S3D& a, const math3d::S3D& b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline math3d::S3D Normalized(const math3d::S3D& a)
{
  math3d::S3D out;
  a.Normalize(out);
  return out;
}
inline bool IsZero(const math3d::S3D& a) { return a.x == 0.0f && a.y == 0.0f && a.z == 0.0f; }
// p * M with the translation row, divided by w unless w is 0 or 1.
inline math3d::S3D Transform(const math3d::S3D& p, const math3d::SMatrix& m)
{
  math3d::S3D out;
  math3d::TransformCoord(p, m, out);
  return out;
}

// Rows right, up, forward (and the identity's fourth row) of the basis that looks from
// `from` to `to`, right = normalize((0, 1, 0) x forward).
inline math3d::SMatrix LookAtBasis(const math3d::S3D& from, const math3d::S3D& to)
{
  const math3d::S3D forward = Normalized(Sub(to, from));
  const math3d::S3D right = Normalized(Cross({0, 1, 0}, forward));
  const math3d::S3D up = Cross(forward, right);
  return math3d::SMatrix(right.x, right.y, right.z, 0, up.x, up.y, up.z, 0, forward.x, forward.y, forward.z, 0, 0, 0,
                         0, 1);
}

}  // namespace engine3d::particles
