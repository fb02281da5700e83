// The "TorvinEngine" functions 47-65: the current and the next motion of an instance (loads,
// playback states, ranges, blending, swapping) and the model's material count. The states
// advance in the scene's frame step; setters here store without comparing.
#include "engine3d/core/instance_loading.h"
#include "engine3d/data/resource_manager.h"
#include "engine3d/library/instance_resources.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

using geometry::CInstance;
using geometry::CMotionState;

void LoadMotion(CTorvinCall& call)
{
  call.ReturnBool(call.Instances()->Loader().LoadMotion(call.Instance(), call.Text(kOwnArgs)));
}

void LoadNextMotion(CTorvinCall& call)
{
  call.ReturnBool(call.Instances()->Loader().LoadNextMotion(call.Instance(), call.Text(kOwnArgs)));
}

// "<instance name>\<motion>.mot" as a resource; false for an instance without a name.
void IsExistMotion(CTorvinCall& call)
{
  const CInstance& instance = call.Instance();
  call.ReturnBool(!instance.name.empty() &&
                  SceneJobs(call)->Exists(data::MakeMotionFilePath(instance.name, call.Text(kOwnArgs))));
}

template <CMotionState CInstance::*State>
CMotionState& StateOf(CTorvinCall& call)
{
  return call.Instance().*State;
}

void GetMotionMode(CTorvinCall& call) { call.ReturnInt(call.Instance().motionState.mode); }
void GetMotionFrame(CTorvinCall& call) { call.ReturnFloat(call.Instance().motionState.frame); }

template <CMotionState CInstance::*State>
void SetMode(CTorvinCall& call)
{
  StateOf<State>(call).mode = call.Int(kOwnArgs);
  call.ReturnBool(true);
}

// Stored as given: the next frame step brings it into the range.
template <CMotionState CInstance::*State>
void SetFrame(CTorvinCall& call)
{
  StateOf<State>(call).frame = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

template <CMotionState CInstance::*State>
void SetRange(CTorvinCall& call)
{
  CMotionState& state = StateOf<State>(call);
  state.firstFrame = call.Float(kOwnArgs);
  state.lastFrame = call.Float(kOwnArgs + 1);
  call.ReturnBool(true);
}

template <CMotionState CInstance::*State>
void SetLoopRange(CTorvinCall& call)
{
  CMotionState& state = StateOf<State>(call);
  state.loopStart = call.Float(kOwnArgs);
  state.loopEnd = call.Float(kOwnArgs + 1);
  call.ReturnBool(true);
}

void SetMotionBlendRate(CTorvinCall& call)
{
  call.Instance().blendRate = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

void SetMotionBlend(CTorvinCall& call)
{
  call.Instance().blendEnabled = call.Bool(kOwnArgs) ? 1 : 0;
  call.ReturnBool(true);
}

void IsMotionBlend(CTorvinCall& call) { call.ReturnBool(call.Instance().blendEnabled != 0); }

// States and motions change places, names and pending flags stay. A motion job still
// running writes its slot by name, so it is let finish first.
void SwapMotion(CTorvinCall& call)
{
  CInstance& instance = call.Instance();
  if ((core::CInstanceLoader::IsPending(instance.motionPending) ||
       core::CInstanceLoader::IsPending(instance.nextMotionPending)) &&
      instance.worker)
    instance.worker->WaitUntilIdle();
  instance.SwapMotions();
  call.ReturnBool(true);
}

void ClearNextMotion(CTorvinCall& call)
{
  call.Instance().ClearNextMotion();
  call.ReturnBool(true);
}

void GetMaterialCount(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  call.ReturnInt(model ? static_cast<int32_t>(model->GetMaterials().All().size()) : 0);
}

constexpr auto kCurrent = &CInstance::motionState;
constexpr auto kNext = &CInstance::nextMotionState;

constexpr TorvinBodyRow kMotionBodies[] = {
    {47, &LoadMotion},          {48, &IsExistMotion},      {49, &GetMotionMode},      {50, &GetMotionFrame},
    {51, &SetMode<kCurrent>},   {52, &SetFrame<kCurrent>}, {53, &SetRange<kCurrent>}, {54, &SetLoopRange<kCurrent>},
    {55, &LoadNextMotion},      {56, &SetMode<kNext>},     {57, &SetFrame<kNext>},    {58, &SetRange<kNext>},
    {59, &SetLoopRange<kNext>}, {60, &SetMotionBlendRate}, {61, &SetMotionBlend},     {62, &IsMotionBlend},
    {63, &SwapMotion},          {64, &ClearNextMotion},    {65, &GetMaterialCount},
};

}  // namespace

std::span<const TorvinBodyRow> MotionBodies() { return kMotionBodies; }

}  // namespace engine3d::library
