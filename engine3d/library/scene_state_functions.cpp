// The "TorvinEngine" functions 234-245: a scene as a whole: whether it is loading, its 41
// light parameters, loads on the worker or inline, the resource caches, suspending and
// resuming its device objects, the colour histogram of one frame and the instance count.
#include "engine3d/core/scene_owner.h"
#include "engine3d/library/scene_arrays.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

constexpr uint32_t kLightParamCount = 41;

void IsLoading(CTorvinCall& call) { call.ReturnBool(call.Engine().IsLoading()); }

void ResetLightParam(CTorvinCall& call)
{
  call.Model().Lights().SetDefaults();
  call.ReturnBool(true);
}

// Indexes 0-40 only (compared unsigned).
void SetLightParam(CTorvinCall& call)
{
  auto* lights = dynamic_cast<core::CSceneLights*>(&call.Model().Lights());
  const uint32_t i = static_cast<uint32_t>(call.Int(1));
  call.ReturnBool(lights && i < kLightParamCount && lights->List().Set(static_cast<int>(i), call.Float(2)));
}

void GetLightParam(CTorvinCall& call)
{
  const uint32_t i = static_cast<uint32_t>(call.Int(1));
  if (i < kLightParamCount) call.ReturnFloat(call.Model().Lights().GetValue(static_cast<int32_t>(i)));
}

// The engine changes the instances' and views' copies only when the value differs.
void SetAsyncLoad(CTorvinCall& call)
{
  call.Engine().SetThreadLoading(call.Bool(1));
  call.ReturnBool(true);
}

void IsAsyncLoad(CTorvinCall& call) { call.ReturnBool(call.Engine().GetThreadLoading()); }

// Scenes share the 3D application's resource caches, which drop what nobody holds after
// every frame step; nothing more is held for a scene alone.
void ClearResourceCaches(CTorvinCall& call) { call.ReturnBool(true); }

void Suspend(CTorvinCall& call) { call.ReturnBool(call.Engine().Suspend()); }
void IsSuspend(CTorvinCall& call) { call.ReturnBool(call.Engine().IsSuspended()); }
void Resume(CTorvinCall& call) { call.ReturnBool(call.Engine().Resume()); }
void GetColorHistogram(CTorvinCall& call) { call.ReturnBool(CountSceneColours(call.Engine(), call.Array(1))); }

// Free numbers included.
void GetInstanceCount(CTorvinCall& call)
{
  core::CInstanceList* list = call.Instances();
  call.ReturnInt(list ? static_cast<int32_t>(list->Instances().size()) : 0);
}

constexpr TorvinBodyRow kSceneStateBodies[] = {
    {234, &IsLoading},    {235, &ResetLightParam},     {236, &SetLightParam}, {237, &GetLightParam},
    {238, &SetAsyncLoad}, {239, &IsAsyncLoad},         {240, &ClearResourceCaches}, {241, &Suspend},
    {242, &IsSuspend},    {243, &Resume},              {244, &GetColorHistogram}, {245, &GetInstanceCount},
};

}  // namespace

std::span<const TorvinBodyRow> SceneStateBodies() { return kSceneStateBodies; }

}  // namespace engine3d::library
