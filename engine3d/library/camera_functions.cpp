// The "TorvinEngine" functions 137-162: the camera with its world axes, depth of field,
// the light direction, the render value and the shadow lists the shadow passes read.
// Values are stored as given and take effect at the scene's next frame build.
#include <algorithm>
#include <cmath>

#include "engine3d/library/torvin_bodies.h"
#include "foundation/math/float_to_int.h"

namespace engine3d::library {

namespace {

renderer::SSceneSettings& CameraSettings(const CTorvinCall& call) { return call.Model().Settings(); }

// An angle in degrees brought into [0, 360); a value that is no number or infinite gives 0.
float WrapDegrees(float degrees)
{
  if (!std::isfinite(degrees)) return 0.0f;
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

void SetCameraPos(CTorvinCall& call)
{
  CameraSettings(call).camera.position = {call.Float(1), call.Float(2), call.Float(3)};
  call.ReturnBool(true);
}

void SetCameraYaw(CTorvinCall& call)
{
  CameraSettings(call).camera.yaw = WrapDegrees(call.Float(1));
  call.ReturnBool(true);
}

void SetCameraPitch(CTorvinCall& call)
{
  CameraSettings(call).camera.pitch = WrapDegrees(call.Float(1));
  call.ReturnBool(true);
}

void GetCameraPos(CTorvinCall& call)
{
  const math3d::S3D& p = CameraSettings(call).camera.position;
  call.PutFloats(1, p.x, p.y, p.z);
  call.ReturnBool(true);
}

void GetCameraYaw(CTorvinCall& call)
{
  call.PutFloat(1, CameraSettings(call).camera.yaw);
  call.ReturnBool(true);
}

void GetCameraPitch(CTorvinCall& call)
{
  call.PutFloat(1, CameraSettings(call).camera.pitch);
  call.ReturnBool(true);
}

// Row `row` of Rx(-pitch) * Ry(-yaw): the camera's X, Y or Z axis in world space.
template <int row>
void GetCameraAxis(CTorvinCall& call)
{
  const math3d::SMatrix axes = CameraSettings(call).camera.GetAxes();
  call.PutFloats(1, axes.m[row][0], axes.m[row][1], axes.m[row][2]);
  call.ReturnBool(true);
}

void SetDOF(CTorvinCall& call)
{
  CameraSettings(call).depthOfField = call.Bool(1);
  call.ReturnBool(true);
}

template <size_t index>
void SetDOFValue(CTorvinCall& call)
{
  CameraSettings(call).depthOfFieldValues[index] = call.Float(1);
  call.ReturnBool(true);
}

void IsDOF(CTorvinCall& call)
{
  call.PutBool(1, CameraSettings(call).depthOfField);
  call.ReturnBool(true);
}

template <size_t index>
void GetDOFValue(CTorvinCall& call)
{
  call.PutFloat(1, CameraSettings(call).depthOfFieldValues[index]);
  call.ReturnBool(true);
}

// Not normalised: a zero direction is kept as it is.
void SetLightDirection(CTorvinCall& call)
{
  CameraSettings(call).lightDirection = {call.Float(1), call.Float(2), call.Float(3)};
  call.ReturnBool(true);
}

void GetLightDirection(CTorvinCall& call)
{
  const math3d::S3D& d = CameraSettings(call).lightDirection;
  call.PutFloats(1, d.x, d.y, d.z);
  call.ReturnBool(true);
}

void SetRenderValue(CTorvinCall& call)
{
  CameraSettings(call).renderValue0 = call.Float(1);
  call.ReturnBool(true);
}

void GetRenderValue(CTorvinCall& call) { call.ReturnFloat(CameraSettings(call).renderValue0); }

// Entry i of a shadow list; an index outside it answers the default.
template <std::vector<int32_t> renderer::SSceneSettings::*list>
void GetShadowList(CTorvinCall& call)
{
  const std::vector<int32_t>& values = CameraSettings(call).*list;
  const int32_t i = call.Int(1);
  if (i >= 0 && static_cast<size_t>(i) < values.size()) call.ReturnFloat(static_cast<float>(values[size_t(i)]));
}

void GetShadowSplitCount(CTorvinCall& call) { call.ReturnInt(CameraSettings(call).shadowMapLevel); }

// A negative index reads entry 0, one past the end the last entry.
void GetShadowSplitPosition(CTorvinCall& call)
{
  const std::vector<float>& bounds = CameraSettings(call).splitBounds;
  if (bounds.empty()) return;
  const int32_t i = call.Int(1);
  const size_t at = i < 0 ? 0 : std::min(static_cast<size_t>(i), bounds.size() - 1);
  call.ReturnFloat(bounds[at]);
}

void SetShadowSplitValue(CTorvinCall& call)
{
  CameraSettings(call).shadowFitting = call.Int(1);
  call.ReturnBool(true);
}

using renderer::SSceneSettings;

constexpr TorvinBodyRow kCameraBodies[] = {
    {137, &SetCameraPos},
    {138, &SetCameraYaw},
    {139, &SetCameraPitch},
    {140, &GetCameraPos},
    {141, &GetCameraYaw},
    {142, &GetCameraPitch},
    {143, &GetCameraAxis<0>},
    {144, &GetCameraAxis<1>},
    {145, &GetCameraAxis<2>},
    {146, &SetDOF},
    {147, &SetDOFValue<0>},
    {148, &SetDOFValue<1>},
    {149, &SetDOFValue<2>},
    {150, &IsDOF},
    {151, &GetDOFValue<0>},
    {152, &GetDOFValue<1>},
    {153, &GetDOFValue<2>},
    {154, &SetLightDirection},
    {155, &GetLightDirection},
    {156, &SetRenderValue},
    {157, &GetRenderValue},
    {158, &GetShadowList<&SSceneSettings::splitValues1>},
    {159, &GetShadowList<&SSceneSettings::splitValues2>},
    {160, &GetShadowSplitCount},
    {161, &GetShadowSplitPosition},
    {162, &SetShadowSplitValue},
};

}  // namespace

std::span<const TorvinBodyRow> CameraBodies() { return kCameraBodies; }

}  // namespace engine3d::library
