#include "engine3d/core/loaded_model.h"

namespace engine3d::core {

CLoadedModel::CLoadedModel(models::CPolyData* polyData) : m_polyData(polyData)
{
  for (const models::PolyPosition& p : polyData->GetPositions()) vertices.push_back({p.x, p.y, p.z});
  for (const models::PolyBone& bone : polyData->GetBones())
    bones.push_back({bone.pose.rotation, bone.pose.translation});
  const auto& meshes = polyData->GetMeshes();
  m_faces.resize(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    geometry::SMeshFaces& faces = m_faces[i];
    faces.collision = meshes[i]->collision;
    faces.height = meshes[i]->heightCollision;
    faces.faces.reserve(meshes[i]->faces.size());
    for (const models::CPolyFace& face : meshes[i]->faces)
      faces.faces.push_back({uint32_t(face.corners[0].position), uint32_t(face.corners[1].position),
                             uint32_t(face.corners[2].position)});
  }
  for (const geometry::SMeshFaces& faces : m_faces) this->meshes.push_back(&faces);
}

CLoadedModel::~CLoadedModel() { m_polyData->Release(); }

models::CPolyData* PolyDataOf(const geometry::CInstance& instance)
{
  const auto* loaded = dynamic_cast<const CLoadedModel*>(instance.GetModel());
  return loaded ? loaded->PolyData() : nullptr;
}

skeleton::CSkeleton* SkeletonOf(const geometry::CInstance& instance)
{
  const auto* loaded = dynamic_cast<const CLoadedModel*>(instance.GetModel());
  return loaded ? loaded->Skeleton() : nullptr;
}

}  // namespace engine3d::core
