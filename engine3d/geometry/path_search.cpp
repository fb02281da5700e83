// Path search over the detection map's linked triangles: A* whose costs and estimates are
// squared distances between centroids, over the triangles the camera sees a corner of; the
// open entry with the smallest cost + estimate is taken, on a tie the one that entered the
// open list first. Then the path is straightened wherever a walk keeps clear of walls.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/collision_shapes.h"
#include "engine3d/geometry/detect_polygon.h"
#include "engine3d/geometry/vector_ops.h"

namespace engine3d::geometry {

using math3d::S3D;

namespace {

constexpr float kWalkRadius = 0.25f;  // of the walking capsule and of each wall's
constexpr float kWalkMargin = 0.5f;   // the cells searched around a shortcut

// An open-list entry: its priority and its place in the open list's order. An entry goes
// stale when its triangle leaves the open list, re-enters it later (a new place) or gets a
// better cost (a new entry).
struct SOpenEntry {
  float f;
  uint32_t order;
  uint32_t index;
};

// The priority of a triangle: cost + estimate, a value that is not a number taken as
// infinity so that the ordering stays strict.
float Priority(const CDetectPolygon& polygon)
{
  const float f = polygon.cost + polygon.estimate;
  return std::isnan(f) ? std::numeric_limits<float>::infinity() : f;
}

// Whether a comes after b: larger priority, or equal and later in the open list.
struct SAfter {
  bool operator()(const SOpenEntry& a, const SOpenEntry& b) const
  {
    return a.f > b.f || (a.f == b.f && a.order > b.order);
  }
};

class COpenHeap {
public:
  void Clear() { m_heap.clear(); }
  bool Empty() const { return m_heap.empty(); }
  void Push(const SOpenEntry& entry)
  {
    m_heap.push_back(entry);
    std::push_heap(m_heap.begin(), m_heap.end(), SAfter());
  }
  SOpenEntry Pop()
  {
    std::pop_heap(m_heap.begin(), m_heap.end(), SAfter());
    const SOpenEntry top = m_heap.back();
    m_heap.pop_back();
    return top;
  }

private:
  std::vector<SOpenEntry> m_heap;
};

thread_local COpenHeap t_open;

}  // namespace

int CDetectPolygonMap::TriangleAt(const S3D& point) const
{
  const int cell = m_grid.CellOf(point.x, point.z);
  if (cell < 0) return -1;
  for (const uint32_t* it = m_grid.OwnBegin(cell); it != m_grid.OwnEnd(cell); ++it)
    if (InsideXZ(m_polygons[*it].p, point.x, point.z)) return int(*it);
  return -1;
}

bool CDetectPolygonMap::Search(int from, int to)
{
  enum : uint8_t { kNone = 0, kOpen = 1, kClosed = 2 };
  std::fill(m_list.begin(), m_list.end(), uint8_t{kNone});
  COpenHeap& open = t_open;
  open.Clear();
  uint32_t nextOrder = 0;
  const S3D goalCenter = m_polygons[size_t(to)].center;
  const auto enterOpen = [&](uint32_t index) {
    CDetectPolygon& polygon = m_polygons[index];
    if (m_list[index] != kOpen) {
      m_list[index] = kOpen;
      m_order[index] = nextOrder++;
    }
    // A triangle out of view stays in the open list but is never taken from it.
    if (polygon.usable) open.Push({Priority(polygon), m_order[index], index});
  };

  CDetectPolygon& first = m_polygons[size_t(from)];
  first.parent = -1;
  first.cost = 0.0f;
  first.estimate = SquaredDistance(first.center, goalCenter);
  enterOpen(uint32_t(from));
  while (!open.Empty()) {
    const SOpenEntry entry = open.Pop();
    const uint32_t current = entry.index;
    CDetectPolygon& polygon = m_polygons[current];
    if (m_list[current] != kOpen || m_order[current] != entry.order || entry.f != Priority(polygon)) continue;
    if (int(current) == to) return true;
    for (int k = 0; k < 3; ++k) {
      const int32_t n = polygon.neighbor[k];
      if (n < 0) continue;
      CDetectPolygon& next = m_polygons[size_t(n)];
      const float g = polygon.cost + SquaredDistance(polygon.center, next.center);
      if (m_list[size_t(n)] != kNone && !(g < next.cost)) continue;
      next.parent = int32_t(current);
      next.cost = g;
      next.estimate = SquaredDistance(next.center, goalCenter);
      if (m_list[size_t(n)] == kClosed) m_list[size_t(n)] = kNone;
      enterOpen(uint32_t(n));
    }
    m_list[current] = kClosed;
  }
  return false;
}

bool CDetectPolygonMap::FindPath(const S3D& start, const S3D& goal, const CCamera& camera,
                                 const CProjection& projection)
{
  m_path.clear();
  m_smoothedPath.clear();
  const int from = TriangleAt(start), to = TriangleAt(goal);
  if (from < 0 || to < 0) return false;
  const CViewPyramid pyramid(camera, projection);
  for (CDetectPolygon& polygon : m_polygons)
    polygon.usable = pyramid.ContainsPoint(polygon.p[0]) || pyramid.ContainsPoint(polygon.p[1]) ||
                     pyramid.ContainsPoint(polygon.p[2]);
  if (!Search(from, to)) return false;

  // The centroids from the goal back to the start; a parent chain longer than the map
  // would be a cycle, which no search leaves, but a bound costs nothing.
  m_path.push_back(goal);
  size_t steps = 0;
  for (int i = to; i >= 0; i = m_polygons[size_t(i)].parent) {
    if (++steps > m_polygons.size()) {
      m_path.clear();
      return false;
    }
    m_path.push_back(m_polygons[size_t(i)].center);
  }
  m_path.push_back(start);
  std::reverse(m_path.begin(), m_path.end());
  Straighten();
  return true;
}

void CDetectPolygonMap::Straighten()
{
  const size_t n = m_path.size();
  m_smoothedPath.assign(1, m_path[0]);
  for (size_t i = 1; i + 1 < n; ++i)
    if (IsBlocked(m_smoothedPath.back(), m_path[i + 1])) m_smoothedPath.push_back(m_path[i]);
  if (n >= 2) m_smoothedPath.push_back(m_path[n - 1]);
}

bool CDetectPolygonMap::IsBlocked(const S3D& a, const S3D& b)
{
  SCellRect rect;
  if (!m_grid.CellsOf(std::min(a.x, b.x) - kWalkMargin, std::max(a.x, b.x) + kWalkMargin,
                      std::min(a.z, b.z) - kWalkMargin, std::max(a.z, b.z) + kWalkMargin, rect))
    return false;
  Collect(rect, true, false);
  const CCapsule walk{{a.x, 0.0f, a.z}, {b.x, 0.0f, b.z}, kWalkRadius};
  for (uint32_t index : m_collected) {
    const CDetectPolygon& polygon = m_polygons[index];
    for (int i = 0; i < 3; ++i) {
      if (polygon.neighbor[i] >= 0) continue;
      const S3D& p = polygon.p[i];
      const S3D& q = polygon.p[(i + 1) % 3];
      if (CapsulesTouch(walk, {{p.x, 0.0f, p.z}, {q.x, 0.0f, q.z}, kWalkRadius})) return true;
    }
  }
  return false;
}

}  // namespace engine3d::geometry
