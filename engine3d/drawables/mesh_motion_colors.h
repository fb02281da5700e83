#pragma once
// The motion's colour tracks applied to the meshes of a skinned instance at its current
// motion frame: the instance's colours become the base values through the motion's object
// tracks, then every mesh takes the base changed by its own tracks (multiply colour,
// add colour, alpha, texture frame; the base value and frame 0 where it has none). A null
// motion gives every mesh the instance's own values and frame 0.
#include "engine3d/drawables/runtime_mesh.h"
#include "engine3d/skeleton/motion_colors.h"

namespace engine3d::drawables {

void ApplyMotionColors(CMeshList& meshes, const skeleton::CMotionData* motion, float frame,
                       const skeleton::MotionColors& instance);

}  // namespace engine3d::drawables
