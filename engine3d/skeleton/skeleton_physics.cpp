// The skeleton's frame step: poses, gravity with damping, the chain solver and the
// collisions of neighbouring shapes.
//
// Two choices the solver makes: every rotation it applies is followed by a fresh
// computation of the model-space transforms from the turned bone down to the moved one,
// and all of them once the move ends, so that the positions it measures (and the
// collision test and velocities after it) follow the rotations just made; and directions
// are taken into an ancestor's frame by the inverse of its model-space rotation alone
// (a direction has no position for a translation to move).
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine3d/skeleton/skeleton.h"

namespace engine3d::skeleton {
namespace {

using math3d::S3D;
using math3d::SQuaternion;

S3D Sub(const S3D& a, const S3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
S3D Scaled(const S3D& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float DotOf(const S3D& a, const S3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
S3D Unit(const S3D& v)
{
  S3D out;
  v.Normalize(out);
  return out;
}

// v turned by the inverse of the rotation q (a row vector through the conjugate's matrix).
S3D InverseRotate(const S3D& v, const SQuaternion& q)
{
  math3d::SMatrix m;
  SQuaternion{-q.x, -q.y, -q.z, q.w}.ToMatrix(m);
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]};
}

SQuaternion HamiltonProduct(const SQuaternion& p, const SQuaternion& q)
{
  return {p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y, p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
          p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w, p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z};
}

}  // namespace

void CSkeleton::Update(float dt, const std::vector<models::CSQT>& pose)
{
  auto& bones = m_bones.Bones();
  if (pose.size() == bones.size())
    for (size_t i = 0; i < bones.size(); ++i)
      if (!bones[i].physics) bones[i].local = pose[i];
  m_bones.UpdateTransforms();
  if (!m_hasPhysics || !(dt > 0.0f)) return;

  for (CBone& b : bones) {
    b.force = {0.0f, -kGravity * b.mass, 0.0f};
    b.force = Sub(b.force, Scaled(b.velocity, b.damping));
    b.acceleration = b.mass == 0.0f ? S3D{} : Scaled(b.force, 1.0f / b.mass);
    b.velocity = {b.velocity.x + b.acceleration.x * dt, b.velocity.y + b.acceleration.y * dt,
                  b.velocity.z + b.acceleration.z * dt};
  }
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].physics) MoveBone(int(i), Scaled(bones[i].velocity, dt));

  for (CBone& b : bones) b.collided = false;
  const auto& shapes = m_shapes.shapes;
  for (size_t k = 0; k + 1 < shapes.size(); ++k) {
    S3D push;
    if (!shapes[k].CheckHit(shapes[k + 1], m_bones.GetTransforms(), push)) continue;
    for (const int bone : {shapes[k].bone, shapes[k + 1].bone})
      if (bone >= 0 && bone < m_bones.GetCount()) bones[size_t(bone)].collided = true;
    MoveBone(shapes[k].bone, push);
  }

  for (size_t i = 0; i < bones.size(); ++i) {
    CBone& b = bones[i];
    if (!b.physics) continue;
    b.velocity = Scaled(Sub(GetBonePosition(int(i)), b.previousPosition), 1.0f / dt);
    if (b.collided) b.velocity = Scaled(b.velocity, b.collisionFactor);
  }
  for (size_t i = 0; i < bones.size(); ++i) bones[i].previousPosition = GetBonePosition(int(i));
}

void CSkeleton::MoveBone(int i, const S3D& displacement)
{
  if (i < 0 || i >= m_bones.GetCount() || !m_bones[size_t(i)].physics) return;
  const CBone& moved = m_bones[size_t(i)];
  const S3D target{moved.previousPosition.x + displacement.x, moved.previousPosition.y + displacement.y,
                   moved.previousPosition.z + displacement.z};
  const auto reached = [&] { return math3d::Distance(GetBonePosition(i), target) <= kSolverTolerance; };
  // The moved bone, then its physics ancestors upwards.
  std::vector<int>& chain = m_chain;
  chain.assign(1, i);
  for (int a = moved.parent; a >= 0 && m_bones[size_t(a)].physics; a = m_bones[size_t(a)].parent) chain.push_back(a);
  bool turned = false;
  for (int pass = 0; pass < kSolverPasses && !reached(); ++pass) {
    for (size_t link = 1; link < chain.size(); ++link) {
      const int a = chain[link];
      CBone& ancestor = m_bones[size_t(a)];
      const S3D pivot = GetBonePosition(a);
      const SQuaternion& frame = m_bones.GetTransforms()[size_t(a)].m_real;
      const S3D from = Unit(InverseRotate(Unit(Sub(GetBonePosition(i), pivot)), frame));
      const S3D to = Unit(InverseRotate(Unit(Sub(target, pivot)), frame));
      const float s = std::sqrt(std::max(0.0f, 2.0f * DotOf(from, to) + 2.0f));
      if (s != 0.0f) {
        const SQuaternion r{(from.y * to.z - from.z * to.y) / s, (from.z * to.x - from.x * to.z) / s,
                            (from.x * to.y - from.y * to.x) / s, s / 2.0f};
        ancestor.local.rotation = HamiltonProduct(ancestor.local.rotation, r);
      }
      S3D angles;
      ancestor.local.rotation.ToEuler(angles);
      angles.x = std::clamp(angles.x, ancestor.minAngle.x, std::max(ancestor.minAngle.x, ancestor.maxAngle.x));
      angles.y = std::clamp(angles.y, ancestor.minAngle.y, std::max(ancestor.minAngle.y, ancestor.maxAngle.y));
      angles.z = std::clamp(angles.z, ancestor.minAngle.z, std::max(ancestor.minAngle.z, ancestor.maxAngle.z));
      math3d::EulerToQuaternion(angles, ancestor.local.rotation);
      for (size_t down = link + 1; down-- > 0;) m_bones.UpdateTransform(chain[down]);
      turned = true;
      if (reached()) break;
    }
  }
  if (turned) m_bones.UpdateTransforms();
}

}  // namespace engine3d::skeleton
