#pragma once
// The load jobs of a scene's instances on the 3D resource manager: the model (render
// model, skeleton, detection entry and the model's definitions: offset, scale, shadow
// radii), motions with their frame ranges from the motion definitions, light parameters
// and particle effects. Each body runs on the worker or inline, writes only its own
// resource fields, reports its failures through the 3D error reporter and never waits for
// the worker. New instances get the motion posing that runs their skeleton.
#include "engine3d/core/instance_loading.h"
#include "engine3d/data/resource_manager.h"

namespace engine3d::core {

class CInstanceJobs final : public IInstanceJobs {
public:
  // `resources` may be null (every load then fails) and outlives the jobs.
  explicit CInstanceJobs(data::CResourceManager* resources) : m_resources(resources) {}

  void SetResources(data::CResourceManager* resources) { m_resources = resources; }
  data::CResourceManager* Resources() const { return m_resources; }

  bool LoadPolygon(geometry::CInstance& instance) override;
  bool LoadMotion(geometry::CInstance& instance, bool next) override;
  bool LoadLightParam(geometry::CInstance& instance) override;
  bool LoadParticleEffect(geometry::CInstance& instance) override;
  bool Exists(const std::string& path) override { return m_resources && m_resources->IsExist(path); }
  IInterface* NewLightParams() override;
  void ReportError(const std::string& message) override;
  void PrepareInstance(geometry::CInstance& instance) override;

private:
  data::CResourceManager* m_resources;
};

// The frame range of the named motion from the model's motion definitions ("<model>.モーション",
// the first child whose motion name matches): the frames, the loop frames defaulting to
// them. The state is unchanged without a matching child; its mode and frame never change.
void ReadMotionDefinitions(data::CResourceManager& resources, const std::string& model, const std::string& motionName,
                           geometry::CMotionState& state);
// With a particle effect: the state's frame range from the effect's objects and its loop
// from the effect's loop frames when both are set (else the same range). True.
bool UpdateEffectFrameRange(geometry::CInstance& instance);

}  // namespace engine3d::core
