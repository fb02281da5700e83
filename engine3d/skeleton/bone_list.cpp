/*
 * Builds a skeleton's bones from a table of parents and turns their local poses into model-space
 * transforms. Create fixes the ancestor order once; after local poses change, the transforms have
 * to be updated before they are read.
 */
#include "engine3d/skeleton/bone_list.h"

#include "engine3d/skeleton/bone_order.h"

namespace engine3d::skeleton {

bool CBoneList::Create(const std::vector<int32_t>& parents)
{
  Clear();
  const int32_t count = static_cast<int32_t>(parents.size());
  // MakeAncestorOrder indexes by parent without a range check, so bad values have to be refused
  // first.
  for (const int32_t parent : parents)
    if (parent < -1 || parent >= count) return false;
  if (!MakeAncestorOrder(parents, m_order)) return false;
  m_bones.resize(parents.size());
  for (size_t i = 0; i < parents.size(); ++i) {
    m_bones[i].index = int32_t(i);
    m_bones[i].parent = parents[i];
  }
  m_transforms.assign(parents.size(), math3d::CDualQuaternion());
  return true;
}

void CBoneList::Clear()
{
  m_bones.clear();
  m_order.clear();
  m_transforms.clear();
}

void CBoneList::UpdateTransforms()
{
  for (const int32_t index : m_order) UpdateTransform(index);
}

void CBoneList::UpdateTransform(int i)
{
  const CBone& bone = m_bones[size_t(i)];
  const math3d::CDualQuaternion local = bone.local.ToDualQuaternion();
  if (bone.parent < 0)
    m_transforms[size_t(i)] = local;
  else
    local.Multiply(m_transforms[size_t(bone.parent)], m_transforms[size_t(i)]);
}

math3d::CDualQuaternion CBoneList::GetDualQuaternion(int i) const
{
  return i >= 0 && size_t(i) < m_transforms.size() ? m_transforms[size_t(i)] : math3d::CDualQuaternion();
}

}  // namespace engine3d::skeleton
