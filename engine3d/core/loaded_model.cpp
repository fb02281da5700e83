/*
 * Copies a render model's geometry once, at construction, into the containers of the base class,
 * and holds the model's reference until destruction. The free functions reach that model by
 * casting the instance's model, so one of another class gives null, false or an empty string. The
 * name and text queries first check that no load is pending; PolyDataOf and SkeletonOf do not.
 */
#include "engine3d/core/loaded_model.h"

#include <atomic>

namespace engine3d::core {

namespace {

// The render model, unless a load job is still making it.
const models::CPolyData* ReadyPolyData(const geometry::CInstance& instance)
{
  // The flag is read before the model pointer. Acquire order means that a zero stored with release
  // order also makes the storing thread's earlier writes visible here.
  if (std::atomic_ref<const uint8_t>(instance.polyDataPending).load(std::memory_order_acquire)) return nullptr;
  return PolyDataOf(instance);
}

}  // namespace

CLoadedModel::CLoadedModel(models::CPolyData* polyData) : m_polyData(polyData)
{
  for (const models::PolyPosition& p : polyData->GetPositions()) vertices.push_back({p.x, p.y, p.z});
  for (const models::PolyBone& bone : polyData->GetBones())
    bones.push_back({bone.pose.rotation, bone.pose.translation});
  const auto& meshes = polyData->GetMeshes();
  // Sized once, before any address is taken: the base's mesh list points at these elements, and a
  // later reallocation would leave those pointers dangling.
  m_faces.resize(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    geometry::SMeshFaces& faces = m_faces[i];
    faces.collision = meshes[i]->collision;
    faces.height = meshes[i]->heightCollision;
    faces.faces.reserve(meshes[i]->faces.size());
    for (const models::CPolyFace& face : meshes[i]->faces)
      faces.faces.push_back(
          {uint32_t(face.corners[0].position), uint32_t(face.corners[1].position), uint32_t(face.corners[2].position)});
  }
  // The local variable above hides the base's member of the same name, hence the explicit this.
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

bool GetModelEntryName(const geometry::CInstance& instance, int i, std::string& out)
{
  const models::CPolyData* model = ReadyPolyData(instance);
  if (!model || i < 0) return false;
  const auto& all = model->GetMaterials().All();
  if (static_cast<size_t>(i) >= all.size()) return false;
  // The index counts entries and is not a key: with materials numbered 0, 2 and 5, i = 1 finds
  // number 2. A null material still gives true, with an empty name.
  const auto& material = std::next(all.begin(), i)->second;
  out = material ? material->GetName() : std::string();
  return true;
}

std::string GetModelInfo(const geometry::CInstance& instance)
{
  const models::CPolyData* model = ReadyPolyData(instance);
  return model ? model->DumpInfo() : std::string();
}

std::string GetMaterialInfo(const geometry::CInstance& instance)
{
  const models::CPolyData* model = ReadyPolyData(instance);
  return model ? model->GetMaterials().GetDescription() : std::string();
}

}  // namespace engine3d::core
