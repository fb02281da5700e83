#pragma once
// The bones of one skeleton in the render model's order: each bone's local pose, its
// physics values and state, and its model-space transform (a dual quaternion), kept
// beside the bones so that the collision shapes can read them as one list.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/models/sqt.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::skeleton {

struct CBone {
  int32_t index = 0;
  int32_t parent = -1;  // -1: a root
  models::CSQT local;   // identity at creation
  bool physics = false;
  math3d::S3D minAngle{-180.0f, -180.0f, -180.0f};  // degrees
  math3d::S3D maxAngle{180.0f, 180.0f, 180.0f};
  math3d::S3D force;
  float damping = 0.5f;
  math3d::S3D acceleration;
  float mass = 1.0f;
  math3d::S3D velocity;
  bool collided = false;
  float collisionFactor = 0.2f;  // velocity kept after a collision
  math3d::S3D previousPosition;
};

class CBoneList {
public:
  // One bone per entry with that parent index. False, leaving the list empty, when a
  // parent is neither -1 nor a bone index, or the parents form a cycle.
  bool Create(const std::vector<int32_t>& parents);
  void Clear();

  // Every bone's model-space transform, parents first: a root's is its local pose, any
  // other's its local pose followed by its parent's transform.
  void UpdateTransforms();
  // Bone i's transform alone, from its local pose and its parent's stored transform.
  void UpdateTransform(int i);

  int GetCount() const { return static_cast<int>(m_bones.size()); }
  CBone& operator[](size_t i) { return m_bones[i]; }
  const CBone& operator[](size_t i) const { return m_bones[i]; }
  std::vector<CBone>& Bones() { return m_bones; }
  const std::vector<CBone>& Bones() const { return m_bones; }
  // Bone indices, each after its ancestors.
  const std::vector<int32_t>& GetAncestorOrder() const { return m_order; }
  // Bone i's model-space transform; the identity for an index out of range.
  math3d::CDualQuaternion GetDualQuaternion(int i) const;
  const std::vector<math3d::CDualQuaternion>& GetTransforms() const { return m_transforms; }

private:
  std::vector<CBone> m_bones;
  std::vector<int32_t> m_order;
  std::vector<math3d::CDualQuaternion> m_transforms;
};

}  // namespace engine3d::skeleton
