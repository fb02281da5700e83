// The "TorvinEngine" functions 132-136: a model instance's skeleton or collision shapes
// drawn into a debug-lines instance of the same scene, and the particle effect an instance
// holds written to its file or elsewhere, with its frame range.
#include <vector>

#include "engine3d/core/instance_loading.h"
#include "engine3d/core/loaded_model.h"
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
  const models::CPolyData* polyData = core::PolyDataOf(*model);
  if (!polyData) return;
  std::vector<int32_t> parents(polyData->GetBones().size(), -1);
  for (size_t i = 0; i < parents.size(); ++i) {
    int parent = -1;
    if (polyData->GetBoneValue(static_cast<int>(i), parent)) parents[i] = parent;
  }
  call.ReturnBool(DrawSkeletonLines(call.Instance(), *model, parents, call.Int(3), call.Int(4)));
}

// The shapes of the model's skeleton whose bone exists; none without a skeleton.
void DrawCollisionShapes(CTorvinCall& call)
{
  geometry::CInstance* model = DrawnModel(call);
  if (!model || core::CInstanceLoader::IsPending(model->polyDataPending)) return;
  static const geometry::CBoneCollisionShapeList kNoShapes;
  const skeleton::CSkeleton* bones = core::SkeletonOf(*model);
  call.ReturnBool(call.Instance().AddCollisionShapeLines(*model, bones ? bones->Shapes() : kNoShapes,
                                                         bones ? bones->GetBoneCount() : 0, call.Int(3), call.Int(4)));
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
