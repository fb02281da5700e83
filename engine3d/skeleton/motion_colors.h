#pragma once
// How a motion's tracks colour an instance and its meshes at the instance's current
// motion frame. The object tracks turn the instance's own colours into the base values
// (multiply colour times the track, add colour plus the track, alpha times the track;
// empty tracks leave them); each mesh then gets the base value changed by its own track,
// or the base value itself when it has none (texture frame 0). A null motion changes
// nothing.
#include <string>

#include "engine3d/skeleton/motion_data.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::skeleton {

struct MotionColors {
  math3d::SFloatColor mul{1, 1, 1, 1};
  math3d::SFloatColor add{0, 0, 0, 0};
  float alpha = 1.0f;
};

MotionColors ApplyObjectTracks(const CMotionData* motion, float frame, const MotionColors& instance);

math3d::SFloatColor MeshMulColor(const CMotionData* motion, const std::string& mesh, float frame,
                                 const math3d::SFloatColor& base);
math3d::SFloatColor MeshAddColor(const CMotionData* motion, const std::string& mesh, float frame,
                                 const math3d::SFloatColor& base);
float MeshMulAlpha(const CMotionData* motion, const std::string& mesh, float frame, float baseAlpha);
int MeshTextureFrame(const CMotionData* motion, const std::string& mesh, float frame);

}  // namespace engine3d::skeleton
