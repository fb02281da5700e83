/*
 * Poses a scene instance for the frame and answers queries about its motions and bones. Posing
 * takes motion data from the instance's handles and fills its bone matrices, either blended
 * straight from two motions or stepped through the skeleton.
 */
#include "engine3d/skeleton/instance_motion.h"

#include <vector>

#include "engine3d/data/resource_manager.h"
#include "engine3d/skeleton/motion.h"

namespace engine3d::skeleton {
namespace {

const CMotionData* DataOf(IInterface* handle)
{
  const auto* motion = dynamic_cast<const CMotion*>(handle);
  return motion ? motion->GetData() : nullptr;
}

}  // namespace

void PoseInstanceMotion(geometry::CInstance& instance, CSkeleton& skeleton, float elapsedMs)
{
  if (!instance.motion || !instance.visible || instance.motionPending) return;
  const CMotionData* current = DataOf(instance.motion);
  std::vector<models::CSQT> pose;
  if (!skeleton.IsPoseSet() && current) {
    current->GetPose(0.0f, pose);
    skeleton.SetPose(pose);
  }
  if (instance.blendEnabled && !instance.nextMotionPending && instance.nextMotion) {
    const CMotionData* next = DataOf(instance.nextMotion);
    const int currentBones = current ? current->GetBoneCount() : 0;
    const int nextBones = next ? next->GetBoneCount() : 0;
    // When neither motion has data the counts are 0 and 0, so the matrices stay as they were.
    // Counts of 40 and 42 fall through to the plain step below.
    if (currentBones == nextBones) {
      if (current && next)
        current->GetBlendedBoneMatrices(instance.motionState.frame, instance.nextMotionState.frame, *next,
                                        instance.blendRate, instance.boneMatrices);
      return;
    }
  }
  if (current) {
    current->GetPose(instance.motionState.frame, pose);
    skeleton.Update(elapsedMs * 0.001f, pose);
  }
  // Without current data the skeleton is not stepped, and the matrices come from the state it
  // already holds.
  skeleton.GetBoneMatrices(instance.boneMatrices);
}

bool HasMotion(const geometry::CInstance& instance, data::CResourceManager& resources, const std::string& motion)
{
  if (instance.name.empty()) return false;
  return resources.IsExist(data::MakeMotionFilePath(instance.name, motion));
}

bool GetBoneRotation(const CSkeleton& skeleton, int i, math3d::S3D& angles)
{
  if (i < 0 || i >= skeleton.GetBoneCount()) return false;
  skeleton.Bones()[size_t(i)].local.rotation.ToEuler(angles);
  return true;
}

}  // namespace engine3d::skeleton
