#pragma once
// The function bodies of each family, by number, each family in a file of its own.
// Numbers without a body answer their row's default.
#include <span>

#include "engine3d/library/torvin_call.h"

namespace engine3d::library {

// The body of a function number; null for a number without one or outside the table.
TorvinBody FindTorvinBody(int32_t number);

// 0-12: plug-ins, the speed factor, instance creation, deletion, type, loads, name.
std::span<const TorvinBodyRow> SceneInstanceBodies();
// 13-46: position, rotation, scale, billboard corners, colours, alpha, draw options.
std::span<const TorvinBodyRow> InstancePropertyBodies();
// 47-65: the two motion slots, blending, swapping, the material count.
std::span<const TorvinBodyRow> MotionBodies();
// 66-92: materials, bones and their physics settings, slot values, the bone file.
std::span<const TorvinBodyRow> MaterialBoneBodies();
// 93-131: collision shapes, model queries, debug lines, shadow radii, lights, flags.
std::span<const TorvinBodyRow> CollisionQueryBodies();
// 132-136: skeleton and collision-shape drawing, the particle-effect file.
std::span<const TorvinBodyRow> DebugEffectFileBodies();
// 137-162: the camera, depth of field, light direction, render and shadow lists.
std::span<const TorvinBodyRow> CameraBodies();
// 163-225: the scene's render parameters, viewport, projection, draw mode, switches.
std::span<const TorvinBodyRow> RenderParameterBodies();
// 226-233: picking, ground height, moving, path search, world to screen.
std::span<const TorvinBodyRow> PickingBodies();
// 234-245: loading state, scene lights, asynchronous loading, caches, suspend, histogram.
std::span<const TorvinBodyRow> SceneStateBodies();
// 246-262: particle-effect editing and the definition reloads.
std::span<const TorvinBodyRow> EffectEditingBodies();

}  // namespace engine3d::library
