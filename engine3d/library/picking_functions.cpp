// The "TorvinEngine" functions 226-233: screen pixels picked against an instance's height
// grid or the scene's detection map, the ground height under a point, moving a body over
// the map, the path search with its two point lists, and a world point on the screen. The
// detection map takes its own lock for every query.
#include "engine3d/core/instance_loading.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/geometry/height_detection.h"
#include "engine3d/library/scene_arrays.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

using math3d::S3D;

geometry::C2DDetection* SceneDetection(const CTorvinCall& call)
{
  core::CSceneInstances* scene = call.SceneInstances();
  return scene ? scene->Detection() : nullptr;
}

void PutPoint(const CTorvinCall& call, size_t at, const S3D& p) { call.PutFloats(at, p.x, p.y, p.z); }

// The ray through the pixel against the height grid of the instance's model (built for
// the query; a model still loading counts as none).
void PickInstanceSurface(CTorvinCall& call)
{
  S3D nearPoint, farPoint;
  if (!call.Model().ScreenToRay(call.Int(2), call.Int(3), nearPoint, farPoint)) return;
  geometry::CInstance& instance = call.Instance();
  if (core::CInstanceLoader::IsPending(instance.polyDataPending) || !instance.GetModel()) return;
  geometry::CHeightDetection grid;
  S3D hit;
  if (!grid.Create(instance.GetModel()) ||
      !grid.CheckSegment(nearPoint, farPoint, call.Model().Settings().camera.GetViewMatrix(), hit))
    return;
  PutPoint(call, 4, hit);
  call.ReturnBool(true);
}

void GetGroundHeight(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  float y = 0.0f;
  if (!detection || !detection->GetHeight(call.Float(1), call.Float(2), y)) return;
  call.PutFloat(3, y);
  call.ReturnBool(true);
}

void MovePoint(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  S3D end;
  if (!detection || !detection->MovePoint(call.Float(7), {call.Float(1), call.Float(2), call.Float(3)},
                                          {call.Float(4), call.Float(5), call.Float(6)}, end))
    return;
  PutPoint(call, 8, end);
  call.ReturnBool(true);
}

void PickDetection(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  S3D nearPoint, farPoint, hit;
  if (!detection || !call.Model().ScreenToRay(call.Int(1), call.Int(2), nearPoint, farPoint) ||
      !detection->CheckSegment(nearPoint, farPoint, call.Model().Settings().camera.GetViewMatrix(), hit))
    return;
  PutPoint(call, 3, hit);
  call.ReturnBool(true);
}

void FindPath(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  const renderer::SSceneSettings& s = call.Model().Settings();
  call.ReturnBool(detection && detection->FindPath({call.Float(1), call.Float(2), call.Float(3)},
                                                   {call.Float(4), call.Float(5), call.Float(6)}, s.camera,
                                                   s.projection));
}

void GetPath(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  call.ReturnBool(detection && CopyPointsToArrays(detection->GetPath(), call.Array(1), call.Array(2), call.Array(3)));
}

void GetSmoothPath(CTorvinCall& call)
{
  geometry::C2DDetection* detection = SceneDetection(call);
  call.ReturnBool(detection &&
                  CopyPointsToArrays(detection->GetSmoothedPath(), call.Array(1), call.Array(2), call.Array(3)));
}

void WorldToScreen(CTorvinCall& call)
{
  int32_t x = 0, y = 0;
  if (!call.Model().WorldToScreen({call.Float(1), call.Float(2), call.Float(3)}, x, y)) return;
  call.PutInt(4, x);
  call.PutInt(5, y);
  call.ReturnBool(true);
}

constexpr TorvinBodyRow kPickingBodies[] = {
    {226, &PickInstanceSurface}, {227, &GetGroundHeight}, {228, &MovePoint}, {229, &PickDetection},
    {230, &FindPath},            {231, &GetPath},         {232, &GetSmoothPath}, {233, &WorldToScreen},
};

}  // namespace

std::span<const TorvinBodyRow> PickingBodies() { return kPickingBodies; }

}  // namespace engine3d::library
