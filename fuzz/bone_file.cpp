// Bone files read by a three-bone chain skeleton, which then runs a few physics frames
// with the shapes and limits read, and writes the file back: a file that read must read
// again from what was written.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine3d/skeleton/skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace engine3d::skeleton;
  CSkeleton skeleton;
  if (!skeleton.CreateBones({-1, 0, 1})) __builtin_trap();
  if (!skeleton.ReadBoneFileBytes({data, size})) return 0;
  skeleton.UpdatePhysicsFlag();
  std::vector<engine3d::models::CSQT> pose(3);
  pose[1].translation = {1, 0, 0};
  pose[2].translation = {1, 0, 0};
  skeleton.SetPose(pose);
  for (int frame = 0; frame < 3; ++frame) skeleton.Update(1.0f / 30.0f, pose);
  std::vector<uint8_t> written;
  skeleton.WriteBoneFileBytes(written);
  CSkeleton again;
  if (!again.CreateBones({-1, 0, 1}) || !again.ReadBoneFileBytes(written)) __builtin_trap();
  return 0;
}
