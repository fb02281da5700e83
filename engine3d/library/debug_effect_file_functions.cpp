// The "TorvinEngine" functions 132-136: a model instance's skeleton or collision shapes
// drawn into a debug-lines instance of the same scene, and the particle effect an instance
// holds written to its file or elsewhere, with its frame range.
#include "engine3d/core/instance_loading.h"
#include "engine3d/library/effect_files.h"
#include "engine3d/library/skeleton_lines.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

// The model instance (argument 2) of a drawing; null for a bad number.
geometry::CInstance* DrawnModel(const CTorvinCall& call) { return call.OtherInstance(call.Int(2)); }

// A model still loading counts as no polygon data.
void DrawSkeleton(CTorvinCall& call)
{
  geometry::CInstance* model = DrawnModel(call);
  if (!model || core::CInstanceLoader::IsPending(model->polyDataPending)) return;
  call.ReturnBool(DrawSkeletonLines(call.Instance(), *model, call.Int(3), call.Int(4)));
}

void DrawCollisionShapes(CTorvinCall& call)
{
  geometry::CInstance* model = DrawnModel(call);
  if (!model || core::CInstanceLoader::IsPending(model->polyDataPending)) return;
  call.ReturnBool(DrawCollisionShapeLines(call.Instance(), *model, call.Int(3), call.Int(4)));
}

// An effect still loading counts as none.
bool EffectSettled(const CTorvinCall& call)
{
  return !core::CInstanceLoader::IsPending(call.Instance().particleEffectPending);
}

void SaveParticleEffect(CTorvinCall& call) { call.ReturnBool(EffectSettled(call) && SaveHeldEffect(call.Instance())); }

void SaveParticleEffectAs(CTorvinCall& call)
{
  call.ReturnBool(EffectSettled(call) && SaveHeldEffectAs(call.Instance(), call.Text(2)));
}

void GetParticleEffectFrameRange(CTorvinCall& call)
{
  int32_t first = 0, last = 0;
  if (!EffectSettled(call) || !GetHeldEffectFrameRange(call.Instance(), first, last)) return;
  call.PutInt(2, first);
  call.PutInt(3, last);
  call.ReturnBool(true);
}

constexpr TorvinBodyRow kDebugEffectFileBodies[] = {
    {132, &DrawSkeleton},
    {133, &DrawCollisionShapes},
    {134, &SaveParticleEffect},
    {135, &SaveParticleEffectAs},
    {136, &GetParticleEffectFrameRange},
};

}  // namespace

std::span<const TorvinBodyRow> DebugEffectFileBodies() { return kDebugEffectFileBodies; }

}  // namespace engine3d::library
