#pragma once
// A model as one instance holds it: the geometry its detection and queries read (built
// from the render model's positions, rest bones and mesh faces), the shared render model
// (one reference) and the instance's own skeleton of it. The instance keeps it as its
// `model`; the accessors find the render model and skeleton behind any instance's model
// (null for a model made another way).
#include <memory>
#include <string>
#include <vector>

#include "engine3d/geometry/instance.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/skeleton/skeleton.h"

namespace engine3d::core {

class CLoadedModel final : public geometry::SModelMeshes {
public:
  // Takes over the caller's reference to `polyData` (not null).
  explicit CLoadedModel(models::CPolyData* polyData);
  ~CLoadedModel() override;
  CLoadedModel(const CLoadedModel&) = delete;
  CLoadedModel& operator=(const CLoadedModel&) = delete;

  models::CPolyData* PolyData() const { return m_polyData; }
  // Null until made by the model's load.
  skeleton::CSkeleton* Skeleton() const { return m_skeleton.get(); }
  void SetSkeleton(std::unique_ptr<skeleton::CSkeleton> skeleton) { m_skeleton = std::move(skeleton); }

private:
  models::CPolyData* m_polyData;  // one reference
  std::vector<geometry::SMeshFaces> m_faces;
  std::unique_ptr<skeleton::CSkeleton> m_skeleton;
};

// The render model and skeleton of the instance's model; null when it has none of them.
models::CPolyData* PolyDataOf(const geometry::CInstance& instance);
skeleton::CSkeleton* SkeletonOf(const geometry::CInstance& instance);

// The name of material i of the instance's render model, its materials counted in number
// order; false without a render model or for an index outside them.
bool GetModelEntryName(const geometry::CInstance& instance, int i, std::string& out);
// The render model's debug description and its material list's description; empty without
// a render model.
std::string GetModelInfo(const geometry::CInstance& instance);
std::string GetMaterialInfo(const geometry::CInstance& instance);

}  // namespace engine3d::core
