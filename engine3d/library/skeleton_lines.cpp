/*
 * Draws a bone hierarchy as debug lines, each bone a thin double pyramid between its own point and
 * a tip on its X axis. One pass over the parents picks a child for each bone, which sets the
 * length; a second pass transforms local points by the bone and adds the edges. Old lines are
 * cleared first, so a model without bones leaves none.
 */
#include "engine3d/library/skeleton_lines.h"

#include <cmath>
#include <vector>

namespace engine3d::library {

using math3d::S3D;

namespace {

S3D Plus(const S3D& a, const S3D& b, float k) { return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k}; }

S3D UnitFrom(const S3D& from, const S3D& to)
{
  S3D unit;
  S3D{to.x - from.x, to.y - from.y, to.z - from.z}.Normalize(unit);
  return unit;
}

}  // namespace

bool DrawSkeletonLines(geometry::CInstance& lines, geometry::CInstance& model, const std::vector<int32_t>& parents,
                       int32_t boneA, int32_t boneB)
{
  const int32_t n = static_cast<int32_t>(parents.size());
  lines.ClearDebugLines();
  std::vector<int32_t> child(static_cast<size_t>(n), -1);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t parent = parents[static_cast<size_t>(i)];
    // Later children overwrite earlier ones: parents {-1, 0, 0} give child[0] = 2. A parent
    // outside 0 to n - 1 marks a root.
    if (parent >= 0 && parent < n) child[static_cast<size_t>(parent)] = i;
  }
  for (int32_t i = 0; i < n; ++i) {
    const S3D p = model.TransformByBone({0, 0, 0}, i);
    const int32_t next = child[static_cast<size_t>(i)];
    const float length = next == -1 ? 0.1f : math3d::Distance(p, model.TransformByBone({0, 0, 0}, next));
    const S3D tip = model.TransformByBone({length, 0, 0}, i);
    const uint32_t colour = i == boneA ? kBoneColourA : i == boneB ? kBoneColourB : kBoneColour;
    // The widest ring sits a quarter of the way along: for p at x = 0 and tip at x = 0.4, middle
    // is at 0.1.
    const S3D middle = Plus(p, S3D{tip.x - p.x, tip.y - p.y, tip.z - p.z}, 0.25f);
    const S3D y = UnitFrom(p, model.TransformByBone({0, 1, 0}, i));
    const S3D z = UnitFrom(p, model.TransformByBone({0, 0, 1}, i));
    const S3D a = Plus(middle, y, 0.01f), b = Plus(middle, y, -0.01f);
    const S3D c = Plus(middle, z, 0.01f), d = Plus(middle, z, -0.01f);
    // Four edges close the ring a-c-b-d, four join it to p and four to tip.
    const S3D ends[12][2] = {{a, c}, {a, d}, {b, c}, {b, d}, {p, a},   {p, b},
                             {p, c}, {p, d}, {tip, a}, {tip, b}, {tip, c}, {tip, d}};
    for (const auto& end : ends) lines.AddDebugLine(end[0], colour, end[1], colour);
  }
  return true;
}

}  // namespace engine3d::library
