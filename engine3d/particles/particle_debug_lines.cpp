/*
 * Builds the editor's line display of an effect object: markers for its position keys and current
 * position, the path between them, axis arrows and circles for the spawn area. AddPathLines drives
 * the rest, asking GetDebugOrientation for a rotation at each key's frame and at the current
 * frame. The shapes are defined around the origin, turned by that rotation and then moved into
 * place. Lines are appended to the caller's list, which is not cleared here.
 */
#include "engine3d/particles/particle_debug_lines.h"

#include <cmath>

#include "engine3d/particles/particle_random.h"

namespace engine3d::particles {

namespace {

// Turns before moving, so shapes must be given relative to their own centre.
math3d::S3D Place(const math3d::S3D& local, const math3d::SMatrix& orientation, const math3d::S3D& at)
{
  return Add(Transform(local, orientation), at);
}

// Both ends get the same colour, so the segment has no gradient.
void AddSegment(LineList& lines, const math3d::S3D& a, const math3d::S3D& b, uint32_t colour)
{
  lines.push_back(geometry::MakeLine(a, colour, b, colour));
}

// The 12 edges of the box with the two given z faces (half sizes sa at za, sb at zb).
void AddFrustumEdges(LineList& lines, float sa, float za, float sb, float zb, const math3d::S3D& at,
                     const math3d::SMatrix& orientation, uint32_t colour)
{
  // Corners run round the square, so k and k + 1 share an edge. Each of the four turns adds one
  // edge per square and one joining them, 12 in all.
  static constexpr float kSquare[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int k = 0; k < 4; ++k) {
    const int next = (k + 1) % 4;
    const math3d::S3D a0 = Place({kSquare[k][0] * sa, kSquare[k][1] * sa, za}, orientation, at);
    const math3d::S3D a1 = Place({kSquare[next][0] * sa, kSquare[next][1] * sa, za}, orientation, at);
    const math3d::S3D b0 = Place({kSquare[k][0] * sb, kSquare[k][1] * sb, zb}, orientation, at);
    const math3d::S3D b1 = Place({kSquare[next][0] * sb, kSquare[next][1] * sb, zb}, orientation, at);
    AddSegment(lines, a0, a1, colour);
    AddSegment(lines, b0, b1, colour);
    AddSegment(lines, a0, b0, colour);
  }
}

math3d::SMatrix MatrixOf(const math3d::SQuaternion& q)
{
  math3d::SMatrix m;
  q.ToMatrix(m);
  return m;
}

// The orientation with its rows exchanged so that its Y axis points along row `axis`.
math3d::SMatrix AxisFrame(const math3d::SMatrix& o, int axis)
{
  // The rows are exchanged cyclically, which keeps the handedness. For axis 0 the new X, Y, Z rows
  // are the old Z, X, Y; axis 1 changes nothing. Any translation in `o` is dropped, as callers
  // pass the position separately.
  const int up = axis, a = (axis + 1) % 3, b = (axis + 2) % 3;
  return math3d::SMatrix(o.m[b][0], o.m[b][1], o.m[b][2], 0, o.m[up][0], o.m[up][1], o.m[up][2], 0, o.m[a][0],
                         o.m[a][1], o.m[a][2], 0, 0, 0, 0, 1);
}

}  // namespace

void AddBoxMarker(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour)
{
  AddFrustumEdges(lines, 0.05f, -0.05f, 0.05f, 0.05f, at, orientation, colour);
}

void AddCameraMarker(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour)
{
  // The far square is the larger, so the marker opens along the orientation's +Z axis and shows
  // which way it points.
  AddFrustumEdges(lines, 0.05f, 0.05f, 0.075f, 0.075f, at, orientation, colour);
}

void AddCircleLines(LineList& lines, const math3d::S3D& centre, float radius, const math3d::SMatrix& orientation,
                    uint32_t colour)
{
  constexpr int kPoints = 20;
  math3d::S3D points[kPoints];
  for (int k = 0; k < kPoints; ++k) {
    // The step is a twentieth of a full turn, 2 pi / 20, so it must change together with kPoints
    // or the circle no longer closes evenly.
    const float angle = static_cast<float>(k) * 0.31415927f;
    points[k] = Place({radius * std::cos(angle), 0.0f, radius * std::sin(angle)}, orientation, centre);
  }
  for (int k = 0; k < kPoints; ++k) AddSegment(lines, points[k], points[(k + 1) % kPoints], colour);
}

void AddAxisArrow(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour)
{
  // The head's two strokes run back from the tip to y = 0.5, 0.125 to either side along the
  // orientation's X axis.
  const math3d::S3D tip = Place({0.0f, 0.75f, 0.0f}, orientation, at);
  AddSegment(lines, at, tip, colour);
  AddSegment(lines, tip, Place({0.125f, 0.5f, 0.0f}, orientation, at), colour);
  AddSegment(lines, tip, Place({-0.125f, 0.5f, 0.0f}, orientation, at), colour);
}

math3d::SQuaternion GetDebugOrientation(const CEmitter& object, const CParticleEffect* definition, float frame)
{
  math3d::SQuaternion q = data::EvalRotateTrackByMoveType(object.rotateTrack, frame, object.moveType);
  // Posture 4 has three outcomes: no definition gives the identity, a target that is not found
  // keeps the track's rotation, and a found target replaces it with a look from this object to the
  // target, both placed at the same frame.
  if (object.postureType == 4) {
    const int target = definition ? definition->FindObject(object.targetName) : -1;
    if (!definition) {
      q = math3d::SQuaternion{};
    } else if (target >= 0) {
      const data::CEmitterPos from = object.GetEmitterPos(frame);
      const data::CEmitterPos to = definition->objects[static_cast<size_t>(target)].GetEmitterPos(frame);
      math3d::RotationToQuaternion(LookAtBasis({from.x, from.y, from.z}, {to.x, to.y, to.z}), q);
    }
  }
  // Negating x, y and z inverts a unit quaternion. It comes last so that a look at a target is
  // inverted as well.
  if (object.kind == kKindCamera) {
    q.x = -q.x;
    q.y = -q.y;
    q.z = -q.z;
  }
  return q;
}

void AddPathLines(LineList& lines, const CEmitter& object, const CParticleEffect* definition, float frame)
{
  if (!object.showPath) return;
  const auto& keys = object.posTrack;
  // Truncated, so at frame 12.7 the key at frame 12 counts as current and gets the arrows.
  const int32_t current = static_cast<int32_t>(frame);
  const bool camera = object.kind == kKindCamera;
  for (size_t j = 0; j < keys.size(); ++j) {
    const auto& key = keys[j];
    uint32_t colour = debug_colour::kWhite;
    // Mark 0 wins over the Bezier colour. Under kMoveBezier, keys 0, 3, 6 and so on get the
    // segment colour and the two between them stay white.
    if (key.mark == 0)
      colour = debug_colour::kHighlight;
    else if (object.moveType == data::kMoveBezier && j % 3 == 0)
      colour = debug_colour::kSegmentKey;
    // Evaluated at the key's own frame, so each marker shows the rotation the object has there and
    // not the current one.
    const math3d::SMatrix orientation =
        MatrixOf(GetDebugOrientation(object, definition, static_cast<float>(key.frame)));
    const math3d::S3D at{key.value.x, key.value.y, key.value.z};
    if (camera)
      AddCameraMarker(lines, at, orientation, colour);
    else
      AddBoxMarker(lines, at, orientation, colour);
    // Keys are joined by straight lines whatever the move type, so for Bezier movement this is the
    // line through the keys, not the curve.
    if (j > 0) AddSegment(lines, {keys[j - 1].value.x, keys[j - 1].value.y, keys[j - 1].value.z}, at, debug_colour::kWhite);
    if (key.frame == current) {
      static constexpr uint32_t kAxisColours[3] = {debug_colour::kAxisX, debug_colour::kAxisY, debug_colour::kAxisZ};
      for (int axis = 0; axis < 3; ++axis) {
        // Marks 1, 2 and 3 highlight the X, Y and Z arrow. AxisFrame is needed because
        // AddAxisArrow draws along Y.
        const uint32_t arrow = key.mark == axis + 1 ? debug_colour::kHighlight : kAxisColours[axis];
        AddAxisArrow(lines, at, AxisFrame(orientation, axis), arrow);
      }
    }
  }
  const data::CEmitterPos e = object.GetEmitterPos(frame);
  const math3d::S3D at{e.x, e.y, e.z};
  const math3d::SMatrix orientation = MatrixOf(GetDebugOrientation(object, definition, frame));
  // Needs two keys and a frame between the first and last, both included; with keys at 10 and 30,
  // frame 30 still shows the marker and 30.5 does not. The spawn area below does not depend on
  // this range.
  if (keys.size() >= 2 && static_cast<float>(keys.front().frame) <= frame && frame <= static_cast<float>(keys.back().frame)) {
    if (camera)
      AddCameraMarker(lines, at, orientation, debug_colour::kCurrentEmitter);
    else
      AddBoxMarker(lines, at, orientation, debug_colour::kCurrentEmitter);
  }
  if (object.spawnType == kSpawnSphere) {
    // Circles in the orientation's X-Z, X-Y and Y-Z planes, coloured by their normal axis.
    AddCircleLines(lines, at, object.spawnDistance, orientation, debug_colour::kAxisY);
    AddCircleLines(lines, at, object.spawnDistance, AxisFrame(orientation, 2), debug_colour::kAxisZ);
    AddCircleLines(lines, at, object.spawnDistance, AxisFrame(orientation, 0), debug_colour::kAxisX);
  } else if (object.spawnType == kSpawnPlane) {
    // The circle lies in the orientation's X-Z plane, so the orientation's Y axis is its normal.
    AddCircleLines(lines, at, object.spawnDistance, orientation, debug_colour::kPlaneArea);
  }
}

}  // namespace engine3d::particles
