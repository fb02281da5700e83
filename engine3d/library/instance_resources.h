#pragma once
// What an instance has loaded, as the library's bodies read it: the render model and its
// skeleton, the current motion, the particle effect and the light parameters. A resource
// whose load job is still pending is the job's alone and reads as absent here.
#include "engine3d/data/light_param_list.h"
#include "engine3d/geometry/instance.h"
#include "engine3d/library/torvin_call.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/skeleton/motion.h"
#include "engine3d/skeleton/skeleton.h"

namespace engine3d::library {

models::CPolyData* PolyData(const geometry::CInstance& instance);
skeleton::CSkeleton* Skeleton(const geometry::CInstance& instance);
skeleton::CMotion* CurrentMotion(const geometry::CInstance& instance);
particles::CParticleEffect* ParticleEffect(const geometry::CInstance& instance);
data::CLightParamList* LightParams(const geometry::CInstance& instance);
// The scene's own light parameters; null for a scene whose lights are not the core's.
data::CLightParamList* SceneLights(const CTorvinCall& call);
// The load jobs of the call's scene (rows with an instance target; null otherwise).
core::IInstanceJobs* SceneJobs(const CTorvinCall& call);

}  // namespace engine3d::library
