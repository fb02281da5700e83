#pragma once
// The debug displays of an effect being edited, rebuilt every frame as coloured line
// segments: per object with `showPath`, the position keys as markers joined by a path, axis
// arrows at the key of the current frame, the emitter's current position and its spawn
// area; with `showOutline`, the outline of every live billboard particle (drawn by the
// billboard itself).
#include <cstdint>
#include <vector>

#include "engine3d/geometry/debug_lines.h"
#include "engine3d/particles/particle_effect.h"
#include "foundation/math3d/math3d.h"

namespace engine3d::particles {

namespace debug_colour {
inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kHighlight = 0xFF00FFFFu;       // (0, 1, 1)
inline constexpr uint32_t kSegmentKey = 0xFF00CCCCu;      // (0, 0.8, 0.8)
inline constexpr uint32_t kCurrentEmitter = 0xFFFFFF00u;  // (1, 1, 0)
inline constexpr uint32_t kAxisX = 0xFFFF3F3Fu;           // (1, 0.25, 0.25)
inline constexpr uint32_t kAxisY = 0xFF00CC00u;           // (0, 0.8, 0)
inline constexpr uint32_t kAxisZ = 0xFF6666FFu;           // (0.4, 0.4, 1)
inline constexpr uint32_t kPlaneArea = 0xFF4CBFD8u;       // (0.3, 0.75, 0.85)
}  // namespace debug_colour

using LineList = std::vector<geometry::CLine>;

// The 12 edges of the cube of half size 0.05 around `at`, turned by `orientation`.
void AddBoxMarker(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour);
// The square at z 0.05 (half size 0.05), the square at z 0.075 (half size 0.075) and the four
// edges joining them, turned and moved to `at`.
void AddCameraMarker(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour);
// 20 points (r cos, 0, r sin) at angles k x 0.31415927, turned, moved and closed.
void AddCircleLines(LineList& lines, const math3d::S3D& centre, float radius, const math3d::SMatrix& orientation,
                    uint32_t colour);
// A segment of 0.75 from `at` along the orientation's Y axis, with a head of 0.25.
void AddAxisArrow(LineList& lines, const math3d::S3D& at, const math3d::SMatrix& orientation, uint32_t colour);

// The orientation the path display shows object `object` with at `frame`: its rotation
// track by move type, a look at the target object for posture 4, inverted for cameras.
math3d::SQuaternion GetDebugOrientation(const CEmitter& object, const CParticleEffect* definition, float frame);
// The path display of one object (nothing unless `showPath`).
void AddPathLines(LineList& lines, const CEmitter& object, const CParticleEffect* definition, float frame);

}  // namespace engine3d::particles
