// The "TorvinEngine" functions 66-92: the model's materials and bones, bones of the current
// motion by name, points moved by a bone, the sixteen slot values, the motion frame rate
// and the physics settings of the skeleton's bones with their bone file. 67-69 are
// placeholders that do nothing.
#include <iterator>

#include "engine3d/library/instance_resources.h"
#include "engine3d/library/torvin_bodies.h"
#include "engine3d/skeleton/instance_motion.h"
#include "engine3d/skeleton/motion_data.h"

namespace engine3d::library {

namespace {

using geometry::CInstance;

// Material i of the model, counted in the order of the material numbers.
void GetMaterialName(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  if (!model) return;
  const auto& materials = model->GetMaterials().All();
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (index >= materials.size()) return;
  const auto entry = std::next(materials.begin(), static_cast<std::ptrdiff_t>(index));
  call.PutText(kOwnArgs + 1, entry->second ? entry->second->GetName() : std::string());
  call.ReturnBool(true);
}

void Reserved67(CTorvinCall& call) { call.ReturnFloat(0.0f); }
void ReservedFalse(CTorvinCall& call) { call.ReturnBool(false); }

// True for every instance; an index outside the sixteen changes nothing.
void SetSlotValue(CTorvinCall& call)
{
  std::vector<int>& slots = call.Instance().slotValues;
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (index < slots.size()) slots[index] = call.Int(kOwnArgs + 1);
  call.ReturnBool(true);
}

void GetSlotValue(CTorvinCall& call)
{
  const std::vector<int>& slots = call.Instance().slotValues;
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  call.ReturnInt(index < slots.size() ? slots[index] : -1);
}

void GetMotionFrameRate(CTorvinCall& call) { call.ReturnFloat(call.Instance().frameRate); }

void SetMotionFrameRate(CTorvinCall& call)
{
  call.Instance().frameRate = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

void GetBoneCount(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  call.ReturnInt(model ? static_cast<int32_t>(model->GetBones().size()) : 0);
}

void GetBoneName(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  std::string name;
  if (!model || !model->GetBoneName(call.Int(kOwnArgs), name)) return;
  call.PutText(kOwnArgs + 1, name);
  call.ReturnBool(true);
}

void GetBoneParent(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  int parent = -1;
  if (!model || !model->GetBoneValue(call.Int(kOwnArgs), parent)) return;
  call.PutInt(kOwnArgs + 1, parent);
  call.ReturnBool(true);
}

// -1 also while the motion's job is pending or the motion has no data.
void GetMotionBoneIndex(CTorvinCall& call)
{
  const skeleton::CMotion* motion = CurrentMotion(call.Instance());
  const skeleton::CMotionData* data = motion ? motion->GetData() : nullptr;
  call.ReturnInt(data ? data->FindBone(call.Text(kOwnArgs)) : -1);
}

// The point itself comes back without a model or for a bone without a matrix.
void TransformByBone(CTorvinCall& call)
{
  const math3d::S3D point{call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2), call.Float(kOwnArgs + 3)};
  const math3d::S3D moved = call.Instance().TransformByBone(point, call.Int(kOwnArgs));
  call.PutFloats(kOwnArgs + 4, moved.x, moved.y, moved.z);
  call.ReturnBool(true);
}

void SaveBoneFile(CTorvinCall& call)
{
  const skeleton::CSkeleton* bones = Skeleton(call.Instance());
  if (bones) call.ReturnBool(bones->WriteBoneFile());
}

// Skeleton bone `kOwnArgs` of the call's instance; null without a skeleton or out of range.
skeleton::CBone* BoneOf(CTorvinCall& call)
{
  skeleton::CSkeleton* bones = Skeleton(call.Instance());
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (!bones || index >= static_cast<uint32_t>(bones->GetBoneCount())) return nullptr;
  return &bones->Bones()[index];
}

void IsBonePhysics(CTorvinCall& call)
{
  if (const skeleton::CBone* bone = BoneOf(call)) call.ReturnBool(bone->physics);
}

void SetBonePhysics(CTorvinCall& call)
{
  skeleton::CBone* bone = BoneOf(call);
  if (!bone) return;
  bone->physics = call.Bool(kOwnArgs + 1);
  Skeleton(call.Instance())->UpdatePhysicsFlag();
  call.ReturnBool(true);
}

void GetBoneRotation(CTorvinCall& call)
{
  const skeleton::CSkeleton* bones = Skeleton(call.Instance());
  math3d::S3D angles;
  if (!bones || !skeleton::GetBoneRotation(*bones, call.Int(kOwnArgs), angles)) return;
  call.PutFloats(kOwnArgs + 1, angles.x, angles.y, angles.z);
  call.ReturnBool(true);
}

// Vector A and B are the bone file's angle limits.
template <math3d::S3D skeleton::CBone::*Vector>
void GetBoneVector(CTorvinCall& call)
{
  const skeleton::CBone* bone = BoneOf(call);
  if (!bone) return;
  const math3d::S3D& v = bone->*Vector;
  call.PutFloats(kOwnArgs + 1, v.x, v.y, v.z);
  call.ReturnBool(true);
}

template <math3d::S3D skeleton::CBone::*Vector>
void SetBoneVector(CTorvinCall& call)
{
  skeleton::CBone* bone = BoneOf(call);
  if (!bone) return;
  bone->*Vector = {call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2), call.Float(kOwnArgs + 3)};
  call.ReturnBool(true);
}

template <float skeleton::CBone::*Field>
void SetBoneValue(CTorvinCall& call)
{
  skeleton::CBone* bone = BoneOf(call);
  if (!bone) return;
  bone->*Field = call.Float(kOwnArgs + 1);
  call.ReturnBool(true);
}

template <float skeleton::CBone::*Field>
void GetBoneValue(CTorvinCall& call)
{
  if (const skeleton::CBone* bone = BoneOf(call)) call.ReturnFloat(bone->*Field);
}

using skeleton::CBone;

constexpr TorvinBodyRow kMaterialBoneBodies[] = {
    {66, &GetMaterialName},
    {67, &Reserved67},
    {68, &ReservedFalse},
    {69, &ReservedFalse},
    {70, &SetSlotValue},
    {71, &GetSlotValue},
    {72, &GetMotionFrameRate},
    {73, &SetMotionFrameRate},
    {74, &GetBoneCount},
    {75, &GetBoneName},
    {76, &GetBoneParent},
    {77, &GetMotionBoneIndex},
    {78, &TransformByBone},
    {79, &SaveBoneFile},
    {80, &IsBonePhysics},
    {81, &SetBonePhysics},
    {82, &GetBoneRotation},
    {83, &GetBoneVector<&CBone::minAngle>},
    {84, &GetBoneVector<&CBone::maxAngle>},
    {85, &SetBoneVector<&CBone::minAngle>},
    {86, &SetBoneVector<&CBone::maxAngle>},
    {87, &SetBoneValue<&CBone::mass>},
    {88, &SetBoneValue<&CBone::damping>},
    {89, &SetBoneValue<&CBone::collisionFactor>},
    {90, &GetBoneValue<&CBone::mass>},
    {91, &GetBoneValue<&CBone::damping>},
    {92, &GetBoneValue<&CBone::collisionFactor>},
};

}  // namespace

std::span<const TorvinBodyRow> MaterialBoneBodies() { return kMaterialBoneBodies; }

}  // namespace engine3d::library
