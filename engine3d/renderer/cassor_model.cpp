/*
 * Holds the scene's settings, instances and lights, writes and reads them as one record, and
 * converts between screen points and world space for picking. Reading goes through a pending copy:
 * ReadState fills it without changing the settings in use, and ApplyState then takes it over. The
 * picking methods build on ScreenToRay, which turns a viewport pixel into a segment from the near
 * to the far plane; WorldToScreen goes the other way. Reset and the destructor wait for the
 * owner's worker before they clear the instances it may be using.
 */
#include "engine3d/renderer/cassor_model.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

namespace engine3d::renderer {

using fileimage::CFileImageAnalyser;
using fileimage::CFileImageMaker;
using math3d::S3D;
using math3d::SMatrix;

namespace {

void WriteVector3(CFileImageMaker& out, const S3D& v)
{
  out.WriteFloat(v.x);
  out.WriteFloat(v.y);
  out.WriteFloat(v.z);
}

bool ReadVector3(CFileImageAnalyser& in, S3D& v) { return in.ReadFloat(v.x) && in.ReadFloat(v.y) && in.ReadFloat(v.z); }

template <class T>
void WriteList(CFileImageMaker& out, const std::vector<T>& values)
{
  out.WriteUInt(static_cast<uint32_t>(values.size()));
  for (T value : values) {
    if constexpr (std::is_same_v<T, float>) {
      out.WriteFloat(value);
    } else {
      out.WriteInt(value);
    }
  }
}

// A count with its top bit set, or larger than the bytes left can hold, fails before
// anything is sized.
template <class T>
bool ReadList(CFileImageAnalyser& in, std::vector<T>& values)
{
  uint32_t count = 0;
  // Each element takes 4 bytes, so with 11 bytes left at most 11 / 4 = 2 are accepted and a count
  // of 3 fails.
  if (!in.ReadUInt(count) || (count & 0x80000000u) != 0 || count > in.GetRemaining() / 4) return false;
  values.assign(count, T{});
  for (T& value : values) {
    bool read = false;
    if constexpr (std::is_same_v<T, float>) {
      read = in.ReadFloat(value);
    } else {
      read = in.ReadInt(value);
    }
    if (!read) return false;
  }
  return true;
}

// Into 0 ≤ a < 360, as adding or subtracting 360 would bring it, without a loop that a
// huge saved value would never end.
float WrapDegrees(float a)
{
  float r = std::fmod(a, 360.0f);
  // fmod keeps the sign of its argument: 725 gives 5, but -30 gives -30 and becomes 330 here.
  if (r < 0.0f) r += 360.0f;
  // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float, which would lie
  // outside the range.
  if (r >= 360.0f) r = 0.0f;
  return r;
}

}  // namespace

CCassorModel::CCassorModel(ISceneOwner& owner)
    : m_owner(owner), m_instances(owner.MakeInstanceList()), m_lights(owner.MakeLightParams())
{
}

CCassorModel::~CCassorModel()
{
  m_owner.WaitUntilIdle();
  m_instances->Clear();
}

bool CCassorModel::Reset()
{
  m_owner.WaitUntilIdle();
  m_instances->Clear();
  m_settings.viewport = {0, 0, 800, 600};
  // The arguments are near plane, width, height, far plane and field of view. Settings other than
  // the viewport and the projection keep their values through a reset.
  m_settings.projection.Set(10.0f, 800, 600, 70.0f, 45.0f);
  m_lights->SetDefaults();
  return true;
}

void CCassorModel::SetInstanceFlag(bool threadLoading)
{
  m_instances->SetThreadLoading(threadLoading);
  m_threadLoading = threadLoading;
}

// The fields carry no names or offsets, so ReadState must take the same ones in the same order and
// widths; a change here needs the matching change there.
bool CCassorModel::SaveState(CFileImageMaker& out)
{
  const SSceneSettings& s = m_settings;
  if (!m_instances->Save(out)) return false;
  WriteVector3(out, s.camera.position);
  out.WriteFloat(s.camera.yaw);
  out.WriteFloat(s.camera.pitch);
  out.WriteByte(s.depthOfField ? 1 : 0);
  for (float value : s.depthOfFieldValues) out.WriteFloat(value);
  out.WriteInt(s.shadowMode);
  out.WriteInt(s.shadowFitting);
  WriteVector3(out, s.vectorA);
  WriteVector3(out, s.lightDirection);
  WriteVector3(out, s.vectorB);
  WriteVector3(out, s.vectorC);
  out.WriteFloat(s.sceneValue1);
  out.WriteFloat(s.shadowBias);
  out.WriteInt(s.shadowMapLevel);
  WriteList(out, s.splitValues1);
  WriteList(out, s.splitValues2);
  WriteList(out, s.splitBounds);
  out.WriteFloat(s.renderValue0);
  out.WriteInt(s.fogMode);
  for (int i = 1; i <= 9; ++i) out.WriteFloat(s.renderValues[i]);
  // Element 13 sits between 9 and 10 in the record, so these loops cannot be joined into one.
  out.WriteFloat(s.renderValues[13]);
  for (int i = 10; i <= 12; ++i) out.WriteFloat(s.renderValues[i]);
  out.WriteInt(s.projection.width);
  out.WriteInt(s.projection.height);
  out.WriteFloat(s.projection.nearZ);
  out.WriteFloat(s.projection.farZ);
  out.WriteFloat(s.projection.fieldOfView);
  for (int32_t value : s.viewport) out.WriteInt(value);
  out.WriteInt(s.drawMode);
  out.WriteUInt(static_cast<uint32_t>(s.effectSwitches.size()));
  for (const auto& [key, value] : s.effectSwitches) {
    out.WriteInt(key);
    out.WriteInt(value);
  }
  for (int i = 1; i <= 11; ++i) out.WriteInt(s.renderOptions[i]);
  out.WriteInt(s.textureFilterLevel);
  if (!m_lights->Save(out)) return false;
  WriteList(out, s.aoValues);
  WriteList(out, s.vectorE);
  return true;
}

bool CCassorModel::ReadState(CFileImageAnalyser& in, SPendingModel& pending)
{
  pending.settings = m_settings;
  SSceneSettings& s = pending.settings;
  pending.instances = m_instances->Read(in);
  if (!pending.instances) return false;
  uint8_t depthOfField = 0;
  if (!ReadVector3(in, s.camera.position) || !in.ReadFloat(s.camera.yaw) || !in.ReadFloat(s.camera.pitch) ||
      !in.ReadByte(depthOfField))
    return false;
  s.camera.yaw = WrapDegrees(s.camera.yaw);
  s.camera.pitch = WrapDegrees(s.camera.pitch);
  s.depthOfField = depthOfField != 0;
  for (float& value : s.depthOfFieldValues) {
    if (!in.ReadFloat(value)) return false;
  }
  if (!in.ReadInt(s.shadowMode) || !in.ReadInt(s.shadowFitting) || !ReadVector3(in, s.vectorA) ||
      !ReadVector3(in, s.lightDirection) || !ReadVector3(in, s.vectorB) || !ReadVector3(in, s.vectorC) ||
      !in.ReadFloat(s.sceneValue1) || !in.ReadFloat(s.shadowBias) || !in.ReadInt(s.shadowMapLevel) ||
      !ReadList(in, s.splitValues1) || !ReadList(in, s.splitValues2) || !ReadList(in, s.splitBounds) ||
      !in.ReadFloat(s.renderValue0) || !in.ReadInt(s.fogMode))
    return false;
  for (int i = 1; i <= 9; ++i) {
    if (!in.ReadFloat(s.renderValues[i])) return false;
  }
  if (!in.ReadFloat(s.renderValues[13])) return false;
  for (int i = 10; i <= 12; ++i) {
    if (!in.ReadFloat(s.renderValues[i])) return false;
  }
  int32_t width = 0;
  int32_t height = 0;
  float nearZ = 0.0f;
  float farZ = 0.0f;
  float fieldOfView = 0.0f;
  if (!in.ReadInt(width) || !in.ReadInt(height) || !in.ReadFloat(nearZ) || !in.ReadFloat(farZ) ||
      !in.ReadFloat(fieldOfView))
    return false;
  s.projection.Set(nearZ, width, height, farZ, fieldOfView);
  for (int32_t& value : s.viewport) {
    if (!in.ReadInt(value)) return false;
  }
  uint32_t switches = 0;
  // A switch takes 8 bytes, key and value: with 20 left, at most 20 / 8 = 2 pass, so a false count
  // cannot drive a long loop.
  if (!in.ReadInt(s.drawMode) || !in.ReadUInt(switches) || switches > in.GetRemaining() / 8) return false;
  for (uint32_t i = 0; i < switches; ++i) {
    int32_t key = 0;
    int32_t value = 0;
    if (!in.ReadInt(key) || !in.ReadInt(value)) return false;
    // The map began as a copy of the current one, so a key the record does not name keeps its
    // value, and a key named twice takes the last one.
    s.effectSwitches[key] = value;
  }
  for (int i = 1; i <= 11; ++i) {
    if (!in.ReadInt(s.renderOptions[i])) return false;
  }
  if (!in.ReadInt(s.textureFilterLevel)) return false;
  pending.lights = m_lights->Read(in);
  return pending.lights && ReadList(in, s.aoValues) && ReadList(in, s.vectorE);
}

void CCassorModel::ApplyState(SPendingModel&& pending)
{
  m_settings = std::move(pending.settings);
  if (pending.instances) pending.instances->Apply();
  if (pending.lights) pending.lights->Apply();
}

bool CCassorModel::LoadState(CFileImageAnalyser& in)
{
  SPendingModel pending;
  if (!ReadState(in, pending)) return false;
  ApplyState(std::move(pending));
  return true;
}

namespace {

// View × projection of the model's camera and projection.
void ViewProjection(const SSceneSettings& s, SMatrix& out)
{
  math3d::MatrixMultiply(out, s.camera.GetViewMatrix(), s.projection.matrix);
}

// (x, y, z, 1) × M with the divide by w (none when w is 0).
S3D TransformDivided(float x, float y, float z, const SMatrix& m)
{
  S3D out;
  math3d::TransformCoord(S3D{x, y, z}, m, out);
  return out;
}

}  // namespace

bool CCassorModel::ScreenToRay(int32_t x, int32_t y, S3D& nearPoint, S3D& farPoint) const
{
  const SSceneSettings& s = m_settings;
  const int32_t width = s.viewport[2];
  const int32_t height = s.viewport[3];
  // Coordinates count from the viewport's own corner. The test also rejects every point when width
  // or height is 0 or less, so the divisions below never see a zero.
  if (x < 0 || x >= width || y < 0 || y >= height) return false;
  SMatrix viewProjection;
  ViewProjection(s, viewProjection);
  SMatrix inverse;
  viewProjection.Inverse(inverse);
  // Pixels map to -1..1 with y turned over, since screen rows grow downwards. At 800 × 600 the
  // pixel (400, 150) gives (0, 0.5), and (0, 0) gives (-1, 1).
  const float ndcX = 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
  const float ndcY = 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height);
  nearPoint = TransformDivided(ndcX, ndcY, 0.0f, inverse);
  farPoint = TransformDivided(ndcX, ndcY, 1.0f, inverse);
  return true;
}

bool CCassorModel::WorldToScreen(const S3D& point, int32_t& x, int32_t& y) const
{
  const SSceneSettings& s = m_settings;
  // Checked before the divide: a point behind the camera has a negative w and could otherwise land
  // within -1..1. On false, x and y are left as they were.
  if (!geometry::CViewPyramid(s.camera, s.projection).ContainsPoint(point)) return false;
  SMatrix viewProjection;
  ViewProjection(s, viewProjection);
  S3D clip;
  math3d::TransformCoord(point, viewProjection, clip);
  if (clip.x < -1.0f || clip.x >= 1.0f || clip.y < -1.0f || clip.y >= 1.0f) return false;
  const int32_t width = s.viewport[2];
  const int32_t height = s.viewport[3];
  const auto clamp = [](int32_t value, int32_t size) {
    return value < 0 ? 0 : value >= size ? std::max(size - 1, 0) : value;
  };
  // At 800 × 600, clip (0.5, 0.5) becomes (600, 150). A clip y of exactly -1 passes the test above
  // and gives row 600, which the clamp brings to 599.
  x = clamp(static_cast<int32_t>((clip.x + 1.0f) * 0.5f * static_cast<float>(width)), width);
  y = clamp(static_cast<int32_t>((0.5f - clip.y * 0.5f) * static_cast<float>(height)), height);
  return true;
}

bool CCassorModel::PickPlane(int32_t x, int32_t y, const S3D& planePoint, const S3D& planeNormal, S3D& out) const
{
  S3D nearPoint;
  S3D farPoint;
  if (!ScreenToRay(x, y, nearPoint, farPoint)) return false;
  // The fourth term makes the plane equation zero at the given point: (0, 5, 0) with normal (0, 1,
  // 0) gives y - 5 = 0.
  const geometry::SPlane plane{planeNormal.x, planeNormal.y, planeNormal.z,
                     -(planePoint.x * planeNormal.x + planePoint.y * planeNormal.y + planePoint.z * planeNormal.z)};
  return geometry::SegmentPlaneIntersect(plane, nearPoint, farPoint, out);
}

bool CCassorModel::PickInstanceSurface(int32_t number, int32_t x, int32_t y, S3D& out) const
{
  S3D nearPoint;
  S3D farPoint;
  if (!ScreenToRay(x, y, nearPoint, farPoint)) return false;
  return m_instances->CheckSurfaceSegment(number, nearPoint, farPoint, m_settings.camera.GetViewMatrix(), out);
}

// Tests the pixel's ray against four spheres at each key of the current frame: one on the key and
// one 0.75 along each of x, y and z. The first hit in search order is returned, not the nearest.
// The outputs are written only on a hit.
bool CCassorModel::PickEmitterHandle(int32_t number, int32_t x, int32_t y, int32_t& object, int32_t& key,
                                     int32_t& handle) const
{
  S3D nearPoint;
  S3D farPoint;
  if (!ScreenToRay(x, y, nearPoint, farPoint)) return false;
  const SEffectPaths* paths = m_instances->GetEffectPaths(number);
  if (!paths) return false;
  S3D direction;
  S3D{farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z}.Normalize(direction);
  const auto frame = static_cast<int64_t>(std::trunc(static_cast<double>(paths->time)));
  static constexpr float kOffsets[4][3] = {{0, 0, 0}, {0.75f, 0, 0}, {0, 0.75f, 0}, {0, 0, 0.75f}};
  for (size_t o = 0; o < paths->objects.size(); ++o) {
    const SEffectPath& path = paths->objects[o];
    if (!path.showPath) continue;
    // The decrement inside the test lets the unsigned index stop after 0 and skips an empty list.
    // When several keys share the frame, the last one is tried first.
    for (size_t k = path.keys.size(); k-- > 0;) {
      if (path.keys[k].frame != frame) continue;
      const S3D& c = path.keys[k].position;
      for (int h = 0; h < 4; ++h) {
        const S3D offset{nearPoint.x - (c.x + kOffsets[h][0]), nearPoint.y - (c.y + kOffsets[h][1]),
                         nearPoint.z - (c.z + kOffsets[h][2])};
        // With a unit direction, the hit distances t solve t² + 2bt + e = 0, where 0.0625 is the
        // radius 0.25 squared. For a sphere 10 units straight ahead, b = -10 and e = 99.9375, so
        // the discriminant is 0.0625 and the ray enters at 10 - 0.25 = 9.75.
        const float b = direction.x * offset.x + direction.y * offset.y + direction.z * offset.z;
        const float e = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z - 0.0625f;
        if (e > 0.0f && b > 0.0f) continue;
        const float discriminant = b * b - e;
        // A negative discriminant is a miss. A negative entry distance means that the ray starts
        // inside the sphere or on its surface, which does not count as a hit.
        if (discriminant < 0.0f || -b - std::sqrt(discriminant) < 0.0f) continue;
        object = static_cast<int32_t>(o);
        key = static_cast<int32_t>(k);
        handle = h;
        return true;
      }
    }
  }
  return false;
}

}  // namespace engine3d::renderer
