#pragma once
// Debug drawings of a model instance into a debug-lines instance of the same scene: its
// bones as small double pyramids, or the outlines of its skeleton's collision shapes.
// Both replace the lines instance's lines. Entry thread only.
#include <cstdint>

#include "engine3d/geometry/instance.h"

namespace engine3d::library {

inline constexpr uint32_t kBoneColour = 0xC0C0C0u;
inline constexpr uint32_t kBoneColourA = 0x0000C0u;
inline constexpr uint32_t kBoneColourB = 0xFF0000u;

// Twelve lines per bone of `model`'s geometry, from the bone's point along its own X axis
// to its child (the last child when there are several; 0.1 long without one), bone A and
// bone B in their own colours. False (nothing cleared) when `model` holds no geometry.
bool DrawSkeletonLines(geometry::CInstance& lines, geometry::CInstance& model, int32_t boneA, int32_t boneB);

// The outlines of the collision shapes of `model`'s skeleton whose bone exists (none
// without geometry): shape A and shape B in their own colours. True.
bool DrawCollisionShapeLines(geometry::CInstance& lines, geometry::CInstance& model, int32_t shapeA,
                             int32_t shapeB);

}  // namespace engine3d::library
