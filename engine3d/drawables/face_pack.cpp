/*
 * Collects the triangles of one mesh and numbers the bones they use, so that vertices can name
 * bones by small palette slots. AddBones hands out the slots, and BuildFaceMatrixIndices then
 * rebuilds every corner with the slots of its position's bones. It has to run before
 * WriteVertices, which passes the corners as they stand to the shared vertex list and keeps the
 * indices that come back.
 */
#include "engine3d/drawables/face_pack.h"

#include <algorithm>
#include <climits>

#include "engine3d/models/poly_data.h"

namespace engine3d::drawables {

void CClipBox::Extend(float x, float y, float z)
{
  minX = std::min(minX, x), maxX = std::max(maxX, x);
  minY = std::min(minY, y), maxY = std::max(maxY, y);
  minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
}

void CFacePack::Clear()
{
  m_faces.clear();
  m_boneMap.clear();
  m_matrixIndices.indices.clear();
  m_firstIndex = 0;
  m_lowestVertex = 0;
  m_vertexRange = 0;
}

void CFacePack::AddBones(const std::vector<int32_t>& bones)
{
  // The map's size is taken before the insertion, so slots run 0, 1, 2 without gaps, and a known
  // bone keeps its slot: bones 7, 3, 7 give 7 slot 0 and 3 slot 1.
  for (int32_t bone : bones) m_boneMap.try_emplace(bone, int32_t(m_boneMap.size()));
}

void CFacePack::BuildMatrixIndexList()
{
  m_matrixIndices.indices.assign(m_boneMap.size(), 0);
  for (const auto& [bone, slot] : m_boneMap) m_matrixIndices.indices[size_t(slot)] = bone;
}

bool CFacePack::BuildFaceMatrixIndices(const models::CPolyData& model)
{
  std::vector<int32_t> table(kBoneTableSize, -1);
  for (const auto& [bone, slot] : m_boneMap) {
    if (bone < 0 || bone >= kBoneTableSize) return false;
    table[size_t(bone)] = slot;
  }
  const auto& positions = model.GetPositions();
  for (CFace& face : m_faces)
    for (models::CWriteVertex& corner : face.corners) {
      const models::CPolyVertex* record = corner.GetRecord();
      std::vector<int32_t> slots;
      if (record && record->position >= 0 && size_t(record->position) < positions.size()) {
        const auto& bones = positions[size_t(record->position)].bones;
        slots.reserve(bones.size());
        for (int32_t bone : bones) {
          const int32_t slot = bone >= 0 && bone < kBoneTableSize ? table[size_t(bone)] : -1;
          // An entry is pushed even for an unmapped bone, which keeps the slots parallel to the
          // position's bone list.
          slots.push_back(slot < 0 ? 0 : slot);
        }
      }
      corner = models::CWriteVertex(record, std::move(slots));
    }
  return true;
}

void CFacePack::ExtendBounds(const models::CPolyData& model, CClipBox& box) const
{
  const auto& positions = model.GetPositions();
  for (const CFace& face : m_faces)
    for (const models::CWriteVertex& corner : face.corners) {
      const models::CPolyVertex* record = corner.GetRecord();
      if (!record || record->position < 0 || size_t(record->position) >= positions.size()) continue;
      const models::PolyPosition& p = positions[size_t(record->position)];
      box.Extend(p.x, p.y, p.z);
    }
}

void CFacePack::WriteVertices(models::CWriteVertexList& list)
{
  if (m_faces.empty()) return;
  int32_t lowest = INT32_MAX;
  int32_t highest = INT32_MIN;
  for (CFace& face : m_faces)
    for (int c = 0; c < 3; ++c) {
      const int32_t index = list.Add(face.corners[c]);
      face.indices[c] = index;
      lowest = std::min(lowest, index);
      highest = std::max(highest, index);
    }
  m_lowestVertex = lowest;
  // The range counts both ends and any unused indices between them: lowest 5 and highest 9 give 5.
  m_vertexRange = highest - lowest + 1;
}

}  // namespace engine3d::drawables
