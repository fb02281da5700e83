#pragma once
// What the particles of one effect read in one frame: the effect instance's values (taken
// once a frame by the effect view), each object's evaluated tracks, and the camera.
#include <array>
#include <cstdint>
#include <functional>

#include "engine3d/data/key_frame_track.h"
#include "engine3d/geometry/instance.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::particles {

class CParticleEffect;

// The motion time of the instance numbered `number` in the effect instance's list, when
// that instance exists and its motion is not held by the 3D library; false otherwise.
using TargetFrameLookup = std::function<bool(int32_t number, float& frame)>;

struct SParticleInstance {
  // Reads the instance (world and rotation matrices, position under its lock) and its
  // definition; `lookup` may be null.
  static SParticleInstance From(geometry::CInstance& instance, const TargetFrameLookup* lookup);

  geometry::CInstance* instance = nullptr;
  const CParticleEffect* definition = nullptr;  // the instance's current definition, or null
  float frame = 0.0f;      // the instance's motion frame: the effect frame
  bool playing = false;     // its motion play mode is not 0
  math3d::SMatrix world;
  math3d::SMatrix rotation;
  math3d::S3D position;
  std::array<int32_t, 16> targets{};  // instance numbers, -1 = none
  const TargetFrameLookup* lookup = nullptr;
};

// One object's tracks at the frame, evaluated once for all its particles.
struct SObjectFrame {
  data::CEmitterPos position;
  math3d::SQuaternion rotation;
  float size = 1.0f, sizeX = 1.0f, sizeY = 1.0f;
  float alpha = 1.0f;
  data::CFrameMulColor mulColor;
  data::CFrameAddColor addColor;
  float distance2 = 0.0f;  // squared distance from the camera
  bool visible = true;
  bool softFogEdge = true;
};

struct SCameraFrame {
  math3d::S3D position, up, right, normal;  // normal = normalize(up x right)
  math3d::SMatrix view, projection;
  float elapsedMs = 0.0f;
};

// What a camera particle writes: the camera's orientation and position.
struct SParticleCamera {
  math3d::SQuaternion orientation;
  math3d::S3D position;
};

}  // namespace engine3d::particles
