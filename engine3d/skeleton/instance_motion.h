#pragma once
// The motion side of a scene instance: the per-frame posing its UpdateMotion hands to its
// owner, and the motion and bone queries of the script library. The instance's `motion`
// and `nextMotion` hold CMotion handles; its skeleton is kept by its owner beside it.
#include <string>

#include "engine3d/geometry/instance.h"
#include "engine3d/skeleton/skeleton.h"

namespace engine3d::data {
class CResourceManager;
}

namespace engine3d::skeleton {

// The frame's bone update of an instance with a current motion (`elapsedMs` after the
// speed factor): an unposed skeleton first takes the current motion's frame 0; with the
// blend on, the next motion there and both of one bone count, the bone matrices are the
// blend of the two at their frames by `blendRate` (nothing more when either lacks data);
// otherwise the skeleton steps with the current motion's pose (physics included) and
// gives the bone matrices.
void PoseInstanceMotion(geometry::CInstance& instance, CSkeleton& skeleton, float elapsedMs);

// Whether "<instance name>\<motion>.mot" exists as a resource; false for an unnamed instance.
bool HasMotion(const geometry::CInstance& instance, data::CResourceManager& resources, const std::string& motion);

// Bone i's local rotation as Euler angles in degrees; false, `angles` untouched, for a
// bone out of range.
bool GetBoneRotation(const CSkeleton& skeleton, int i, math3d::S3D& angles);

}  // namespace engine3d::skeleton
