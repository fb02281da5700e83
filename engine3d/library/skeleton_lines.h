#pragma once
// The debug drawing of a model instance's bones into a debug-lines instance of the same
// scene, as small double pyramids; it replaces the lines instance's lines. Entry thread only.
#include <cstdint>
#include <vector>

#include "engine3d/geometry/instance.h"

namespace engine3d::library {

inline constexpr uint32_t kBoneColour = 0xC0C0C0u;
inline constexpr uint32_t kBoneColourA = 0x0000C0u;
inline constexpr uint32_t kBoneColourB = 0xFF0000u;

// Twelve lines per bone of `model` (one entry of `parents` per bone: its parent's number),
// from the bone's point along its own X axis to its child (the last child when there are
// several; 0.1 long without one), bone A and bone B in their own colours. Bone points are
// the model instance's TransformByBone. True.
bool DrawSkeletonLines(geometry::CInstance& lines, geometry::CInstance& model, const std::vector<int32_t>& parents,
                       int32_t boneA, int32_t boneB);

}  // namespace engine3d::library
