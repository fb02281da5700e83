/*
 * Looks up what an instance has loaded, testing the matching job's pending flag before the
 * resource pointer is read. The render model and its skeleton share one flag, so both are absent
 * until that job ends. Motion, effect and light parameters are also cast to their concrete type,
 * and an object of another type reads as null.
 */
#include "engine3d/library/instance_resources.h"

#include "engine3d/core/instance_loading.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/core/scene_owner.h"

namespace engine3d::library {

using core::CInstanceLoader;

models::CPolyData* PolyData(const geometry::CInstance& instance)
{
  return CInstanceLoader::IsPending(instance.polyDataPending) ? nullptr : core::PolyDataOf(instance);
}

skeleton::CSkeleton* Skeleton(const geometry::CInstance& instance)
{
  return CInstanceLoader::IsPending(instance.polyDataPending) ? nullptr : core::SkeletonOf(instance);
}

skeleton::CMotion* CurrentMotion(const geometry::CInstance& instance)
{
  return CInstanceLoader::IsPending(instance.motionPending) ? nullptr
                                                            : dynamic_cast<skeleton::CMotion*>(instance.motion);
}

particles::CParticleEffect* ParticleEffect(const geometry::CInstance& instance)
{
  return CInstanceLoader::IsPending(instance.particleEffectPending)
             ? nullptr
             : dynamic_cast<particles::CParticleEffect*>(instance.particleEffect);
}

data::CLightParamList* LightParams(const geometry::CInstance& instance)
{
  return CInstanceLoader::IsPending(instance.lightParamsPending)
             ? nullptr
             : dynamic_cast<data::CLightParamList*>(instance.lightParams);
}

data::CLightParamList* SceneLights(const CTorvinCall& call)
{
  // Casting the address gives null for another lights class; casting the reference would throw.
  auto* lights = dynamic_cast<core::CSceneLights*>(&call.Model().Lights());
  return lights ? &lights->List() : nullptr;
}

core::IInstanceJobs* SceneJobs(const CTorvinCall& call)
{
  // The list is tested first because the loader is reached through it.
  core::CInstanceList* list = call.Instances();
  return list ? &list->Loader().Jobs() : nullptr;
}

}  // namespace engine3d::library
