// MOT motions through the motion resource, then sampled and blended with themselves at
// frames inside, between and past the keys, so that every parent link and frame index
// the load hands out is used under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/skeleton/motion_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace engine3d::skeleton;
  auto* motion = new CMotionData("fuzz/fuzz");
  if (motion->Load({data, size}, nullptr, [](const std::string&) {})) {
    std::vector<engine3d::models::CSQT> pose;
    std::vector<math3d::SMatrix> matrices;
    for (const float t : {-1.0f, 0.0f, 1.5f, 1e9f}) {
      motion->GetPose(t, pose);
      motion->GetBlendedBoneMatrices(t, 2.5f, *motion, 0.5f, matrices);
    }
    if (pose.size() != size_t(motion->GetBoneCount())) __builtin_trap();
  }
  motion->Release();
  return 0;
}
