// links: engine3d_geometry foundation
// The detection map on a rolling floor of 10,000 triangles (100 x 50 unit quads with three
// long wall blocks and scattered holes) against peers written here over the same triangles:
// - path search (the map's whole FindPath: the view test of every triangle, the search with
//   squared-distance costs, the path and its straightening) against a plain A* over the
//   same triangle graph with a binary heap (std::priority_queue, stale entries skipped),
//   ties broken the same way, search and centroid path only;
// - height look-up of 4,096 points against a direct test of the triangles of each point's
//   cell in a plain bucket grid (vector of vectors, triangles by bounding box);
// - move-with-radius of 4,096 short moves near walls against the same slide and push-out
//   written directly over the bucket grid's triangles (gathered, sorted, deduplicated).
// Before timing, both sides' results are compared: the same centroid route, the same heights
// and the same end points. Ratios (our time / peer time) are printed after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <queue>
#include <random>
#include <tuple>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/detect_polygon.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;

// Without holes the 100 x 50 cells at two triangles each would give exactly 10,000; Map() makes up
// for the holes with extra quads.
constexpr int kColumns = 100, kRows = 50, kQueries = 4096;
constexpr float kRadius = 0.3f;

// True for cells left without ground. The blocks at columns 20 and 75 are open only from row 40 up
// and the one at column 50 only below row 10, so a route along x has to swing up, down and up
// again.
bool Hole(int cx, int cz)
{
  if (cx == 20 && cz < 40) return true;
  if (cx == 50 && cz >= 10) return true;
  if (cx == 75 && cz < 40) return true;
  return (cx * 7 + cz * 13) % 37 == 0;
}

// Built once, on the first call, and shared by both sides, so that triangle indexes mean the same
// in the map and in the peers. Returned non-const because the path search and the moves are called
// on a mutable map.
CDetectPolygonMap& Map()
{
  static CDetectPolygonMap map;
  static const bool built = [] {
    CDetectPolygonList list;
    for (int cz = 0; cz < kRows; ++cz)
      for (int cx = 0; cx < kColumns; ++cx) {
        if (Hole(cx, cz)) continue;
        // The height depends on x and z alone, so corners shared by neighbouring triangles come
        // out bit for bit equal.
        const auto at = [](float x, float z) { return S3D{x, 0.3f * std::sin(0.3f * x) * std::cos(0.2f * z), z}; };
        const float x = float(cx), z = float(cz);
        // Both triangles share the diagonal from (x, z + 1) to (x + 1, z) and wind the same way.
        // CPeerGrid::Inside and the push direction in CPeerGrid::Move rely on this winding.
        list.AddTriangle(at(x, z), at(x, z + 1), at(x + 1, z));
        list.AddTriangle(at(x + 1, z), at(x, z + 1), at(x + 1, z + 1));
      }
    // Fill the holes' count back up to exactly 10,000 with quads beyond the far edge.
    for (int i = 0; list.polygons.size() < 10000; ++i) {
      const float x = float(i % kColumns), z = float(kRows + i / kColumns);
      list.AddTriangle({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z});
      if (list.polygons.size() < 10000) list.AddTriangle({x + 1, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1});
    }
    return map.Build({&list});
  }();
  bench::Require(built && map.Polygons().size() == 10000, "the floor has 10,000 triangles");
  return map;
}

// The peer A* has no view test, so a camera that leaves part of the floor out of view can make the
// two routes differ and the check fail.
CCamera Camera()
{
  CCamera camera;
  camera.position = {50, 90, -30};
  camera.pitch = -60;
  return camera;
}

CProjection Projection()
{
  CProjection projection;
  projection.Set(1, 800, 600, 1000, 120);
  return projection;
}

// Cells (1, 1) and (98, 2), neither of them a hole. Both points lie exactly on their cell's
// diagonal, for example 1.5 + 1.5 = 1 + 2, so two triangles touch each point.
const S3D kStart{1.5f, 0, 1.5f}, kGoal{98.5f, 0, 2.5f};

// Plain A* over the map's triangle graph: g and the estimate are squared centroid distances
// as the map's; the queue orders by (g + estimate, order of entering the open set).
class CPeerAStar {
public:
  // Keeps a reference, so the polygons must outlive the object. The work arrays are members so
  // that repeated searches reuse their memory.
  explicit CPeerAStar(const std::vector<CDetectPolygon>& polygons) : m_polygons(polygons) {}

  // Returns the centroids from one triangle to the other, both included, or an empty route when
  // the goal cannot be reached. Both indexes must be valid; TriangleAt's -1 must not be passed in.
  std::vector<S3D> Route(int from, int to)
  {
    const size_t n = m_polygons.size();
    m_cost.assign(n, 0.0f);
    m_estimate.assign(n, 0.0f);
    m_parent.assign(n, -1);
    // 0 is not in a set, 1 is open, 2 is closed.
    m_state.assign(n, 0);
    m_order.assign(n, 0);
    Queue open;
    uint32_t order = 0;
    const auto push = [&](int i) {
      // A triangle already open keeps its number when its cost improves; only entering the open
      // set gives a new one. Among equal sums the triangle that entered first is therefore taken
      // first.
      if (m_state[size_t(i)] != 1) m_state[size_t(i)] = 1, m_order[size_t(i)] = order++;
      open.push({m_cost[size_t(i)] + m_estimate[size_t(i)], m_order[size_t(i)], i});
    };
    // A squared distance can exceed the summed squares of the steps: ten unit steps in a line cost
    // 10, but the estimate is 100. The route is thus not guaranteed to be the cheapest, and both
    // sides must use the same formula to agree.
    m_estimate[size_t(from)] = Squared(m_polygons[size_t(from)].center, m_polygons[size_t(to)].center);
    push(from);
    while (!open.empty()) {
      const auto [f, entered, current] = open.top();
      open.pop();
      // An improved triangle is pushed again and its old entry stays in the heap. An entry is
      // stale if the triangle is no longer open, has re-entered with a newer number, or has a
      // different sum by now. The exact float comparison works because the sum is formed again
      // from the same stored values.
      if (m_state[size_t(current)] != 1 || m_order[size_t(current)] != entered ||
          f != m_cost[size_t(current)] + m_estimate[size_t(current)])
        continue;
      if (current == to) {
        std::vector<S3D> route;
        // The walk ends at the start, whose parent stays -1: its cost is 0 and no sum of squares
        // is less than that.
        for (int i = to; i >= 0; i = m_parent[size_t(i)]) route.push_back(m_polygons[size_t(i)].center);
        std::reverse(route.begin(), route.end());
        return route;
      }
      for (int next : m_polygons[size_t(current)].neighbor) {
        if (next < 0) continue;
        const float g =
            m_cost[size_t(current)] + Squared(m_polygons[size_t(current)].center, m_polygons[size_t(next)].center);
        // An equal cost keeps the first parent found, which is part of breaking ties the same way.
        if (m_state[size_t(next)] != 0 && !(g < m_cost[size_t(next)])) continue;
        m_parent[size_t(next)] = current;
        m_cost[size_t(next)] = g;
        m_estimate[size_t(next)] = Squared(m_polygons[size_t(next)].center, m_polygons[size_t(to)].center);
        // A closed triangle reached more cheaply is opened again. Clearing the state first makes
        // push give it a new order number.
        if (m_state[size_t(next)] == 2) m_state[size_t(next)] = 0;
        push(next);
      }
      m_state[size_t(current)] = 2;
    }
    return {};
  }

private:
  using Entry = std::tuple<float, uint32_t, int>;
  using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
  static float Squared(const S3D& a, const S3D& b)
  {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
  }
  const std::vector<CDetectPolygon>& m_polygons;
  std::vector<float> m_cost, m_estimate;
  std::vector<int> m_parent;
  std::vector<uint8_t> m_state;
  std::vector<uint32_t> m_order;
};

// Linear scan that takes the first match. For points on a shared edge, such as kStart and kGoal,
// the list order decides, and the route check needs the map to settle on the same triangle.
int TriangleAt(const std::vector<CDetectPolygon>& polygons, const S3D& p)
{
  for (size_t i = 0; i < polygons.size(); ++i)
    if (InsideXZ(polygons[i].p, p.x, p.z)) return int(i);
  return -1;
}

// A bucket grid of the triangles by bounding box, 128 x 128 over the map's extent, and the
// queries written directly over it.
class CPeerGrid {
public:
  // The extent must be complete before the second loop, since Column and Row divide by it. A
  // triangle goes into each cell its bounding box touches, so it can be listed several times.
  explicit CPeerGrid(const std::vector<CDetectPolygon>& polygons) : m_polygons(polygons), m_cells(128 * 128)
  {
    m_minX = m_minZ = 1e30f;
    m_maxX = m_maxZ = -1e30f;
    for (const auto& t : polygons)
      for (const S3D& p : t.p) {
        m_minX = std::min(m_minX, p.x), m_maxX = std::max(m_maxX, p.x);
        m_minZ = std::min(m_minZ, p.z), m_maxZ = std::max(m_maxZ, p.z);
      }
    for (size_t i = 0; i < polygons.size(); ++i) {
      const S3D* p = polygons[i].p;
      const int x0 = Clamp(Column(std::min({p[0].x, p[1].x, p[2].x}))),
                x1 = Clamp(Column(std::max({p[0].x, p[1].x, p[2].x})));
      const int z0 = Clamp(Row(std::min({p[0].z, p[1].z, p[2].z}))),
                z1 = Clamp(Row(std::max({p[0].z, p[1].z, p[2].z})));
      for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) m_cells[size_t(x + z * 128)].push_back(uint32_t(i));
    }
  }

  // Finds the highest ground at (x, z). Without ground it returns false and leaves y as it was,
  // which is why callers set y beforehand.
  bool Height(float x, float z, float& y) const
  {
    const float fx = Column(x), fz = Row(z);
    // The int casts below truncate towards zero, so values between -1 and 0 fall into cell 0,
    // where the triangle test turns them down. Written as a negation, the test also rejects NaN.
    if (!(fx > -1 && fx < 128 && fz > -1 && fz < 128)) return false;
    bool found = false;
    for (uint32_t i : m_cells[size_t(int(fx) + int(fz) * 128)]) {
      const CDetectPolygon& t = m_polygons[i];
      if (!Inside(t.p, x, z)) continue;
      // Solves the plane equation a*x + b*y + c*z + d = 0 for y.
      const float h = (-t.plane.a * x - t.plane.c * z - t.plane.d) / t.plane.b;
      if (!found || h > y) y = h;
      found = true;
    }
    return found;
  }

  // Stops the move at the nearest wall, pushes the end out of walls and corners within r, then
  // looks up its height. Works in x and z only; returns false if the end has no ground below it.
  bool Move(float r, const S3D& start, const S3D& target, S3D& end)
  {
    end = target;
    Gather(std::min(start.x, target.x) - r, std::max(start.x, target.x) + r, std::min(start.z, target.z) - r,
           std::max(start.z, target.z) + r);
    const float mx = target.x - start.x, mz = target.z - start.z;
    bool hit = false;
    float nearest = 0, hx = 0, hz = 0, hex = 0, hez = 0;
    for (uint32_t i : m_gathered)
      for (int k = 0; k < 3; ++k) {
        const CDetectPolygon& t = m_polygons[i];
        // An edge without a neighbour is a wall; neighbor[k] belongs to the edge from p[k] to p[k
        // + 1].
        if (t.neighbor[k] >= 0) continue;
        const S3D &A = t.p[k], &B = t.p[(k + 1) % 3];
        // Zero for a move parallel to the edge, and for a move of no length, which therefore never
        // hits.
        const float ex = B.x - A.x, ez = B.z - A.z, den = mx * ez - mz * ex;
        if (den == 0) continue;
        // u is the crossing's position along the move and v along the edge; both must lie within 0
        // to 1.
        const float u = ((start.z - A.z) * ex - (start.x - A.x) * ez) / den;
        const float v = ((start.z - A.z) * mx - (start.x - A.x) * mz) / den;
        if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) continue;
        const float x = start.x + u * mx, z = start.z + u * mz;
        const float d = (x - start.x) * (x - start.x) + (z - start.z) * (z - start.z);
        // On equal distances the first edge wins, which is well defined because Gather sorts the
        // triangles.
        if (hit && !(d < nearest)) continue;
        hit = true, nearest = d, hx = x, hz = z, hex = ex, hez = ez;
      }
    if (hit) {
      const float l = std::sqrt(hez * hez + hex * hex);
      // (ez, -ex) points into the triangle. Example: a move from (19.5, 3.5) to (20.5, 3.5) meets
      // the edge from (20, 4) to (20, 3) at u = 0.5; with ez = -1 and r = 0.3 the end becomes
      // (19.7, 3.5).
      end = {hx + hez / l * r, 0, hz - hex / l * r};
    }
    // The end may have moved away from the target, so the triangles around it are gathered afresh.
    Gather(end.x - r, end.x + r, end.z - r, end.z + r);
    // Puts an end within r of a corner onto the circle of radius r around it. At distance 0 there
    // is no direction to push in, so the end stays on the corner.
    const auto corner = [&](const S3D& c) {
      const float dx = end.x - c.x, dz = end.z - c.z, d2 = dx * dx + dz * dz;
      if (d2 > r * r) return;
      const float l = std::sqrt(d2);
      end = l == 0 ? S3D{c.x, 0, c.z} : S3D{c.x + dx / l * r, 0, c.z + dz / l * r};
    };
    // Each push starts from the end left by the one before, so the result depends on the order of
    // triangles and edges.
    for (uint32_t i : m_gathered)
      for (int k = 0; k < 3; ++k) {
        const CDetectPolygon& t = m_polygons[i];
        if (t.neighbor[k] >= 0) continue;
        const S3D &A = t.p[k], &B = t.p[(k + 1) % 3];
        const float ex = B.x - A.x, ez = B.z - A.z, l2 = ex * ex + ez * ez;
        if (l2 != 0) {
          const float u = ((end.x - A.x) * ex + (end.z - A.z) * ez) / l2;
          // Outside 0 to 1 the nearest point of the edge is one of its ends, which the corner
          // pushes take care of.
          if (u >= 0 && u <= 1) {
            const float cx = A.x + u * ex, cz = A.z + u * ez;
            if ((end.x - cx) * (end.x - cx) + (end.z - cz) * (end.z - cz) <= r * r) {
              const float l = std::sqrt(l2);
              // Measured from the wall towards the ground side, so an end slightly beyond the wall
              // is brought back too.
              end = {cx + ez / l * r, 0, cz - ex / l * r};
            }
          }
        }
        corner(A);
        corner(B);
      }
    float y = 0;
    if (!Height(end.x, end.z, y)) return false;
    end.y = y;
    return true;
  }

private:
  // A fractional cell position. With x from 0 to 100 a column is about 0.78 wide and x = 50 gives
  // 64; the largest x gives 128, one past the last column, hence Clamp.
  float Column(float x) const { return (x - m_minX) * 128.0f / (m_maxX - m_minX); }
  float Row(float z) const { return (z - m_minZ) * 128.0f / (m_maxZ - m_minZ); }
  static int Clamp(float f) { return f <= 0 ? 0 : f >= 127 ? 127 : int(f); }
  // Only a strictly positive value rejects, so points on an edge count as inside, and a point on a
  // shared edge belongs to both triangles.
  static bool Inside(const S3D* p, float x, float z)
  {
    const S3D* e[3][2] = {{&p[2], &p[0]}, {&p[0], &p[1]}, {&p[1], &p[2]}};
    for (const auto& edge : e)
      if ((z - edge[1]->z) * (edge[1]->x - edge[0]->x) - (x - edge[1]->x) * (edge[1]->z - edge[0]->z) > 0) return false;
    return true;
  }
  void Gather(float x0, float x1, float z0, float z1)
  {
    m_gathered.clear();
    const float f[4] = {Column(x0), Column(x1), Row(z0), Row(z1)};
    // Without this, Clamp would pull a box lying wholly off the grid onto the border cells.
    if (f[0] >= 128 || f[1] <= -1 || f[2] >= 128 || f[3] <= -1) return;
    for (int z = Clamp(f[2]); z <= Clamp(f[3]); ++z)
      for (int x = Clamp(f[0]); x <= Clamp(f[1]); ++x)
        m_gathered.insert(m_gathered.end(), m_cells[size_t(x + z * 128)].begin(), m_cells[size_t(x + z * 128)].end());
    // Triangles spanning several cells arrive more than once. Sorting by index removes the repeats
    // and also fixes the order on which Move's results depend.
    std::sort(m_gathered.begin(), m_gathered.end());
    m_gathered.erase(std::unique(m_gathered.begin(), m_gathered.end()), m_gathered.end());
  }

  const std::vector<CDetectPolygon>& m_polygons;
  std::vector<std::vector<uint32_t>> m_cells;
  std::vector<uint32_t> m_gathered;
  float m_minX, m_maxX, m_minZ, m_maxZ;
};

CPeerGrid& PeerGrid()
{
  // Refers to the map's own polygons. The map is completed first and so is destroyed after the
  // grid.
  static CPeerGrid grid(Map().Polygons());
  return grid;
}

const std::vector<S3D>& HeightPoints()
{
  static const std::vector<S3D> points = [] {
    std::mt19937 random(1);
    // The ranges reach past the floor, so that misses are compared as well as hits. The fixed seed
    // gives the same points on every run.
    std::uniform_real_distribution<float> x(-1, 101), z(-1, 61);
    std::vector<S3D> out;
    for (int i = 0; i < kQueries; ++i) out.push_back({x(random), 0, z(random)});
    return out;
  }();
  return points;
}

// Short moves from points on the ground, a third of them towards the nearest wall block.
const std::vector<std::pair<S3D, S3D>>& Moves()
{
  static const std::vector<std::pair<S3D, S3D>> moves = [] {
    std::mt19937 random(2);
    std::uniform_real_distribution<float> x(0, 100), z(0, 50), step(-1.5f, 1.5f);
    std::vector<std::pair<S3D, S3D>> out;
    while (out.size() < size_t(kQueries)) {
      S3D start{x(random), 0, z(random)};
      // Redraws x between 17 and 20, right up to the block at column 20. The test uses the
      // accepted count, so a rejected start is retried under the same rule and the one-in-three
      // share holds.
      if (out.size() % 3 == 0) start.x = 18.5f + step(random);
      float y;
      if (!Map().GetHeight(start.x, start.z, y)) continue;
      start.y = y;
      out.push_back({start, {start.x + step(random), 0, start.z + step(random)}});
    }
    return out;
  }();
  return moves;
}

void CheckOutputs()
{
  CDetectPolygonMap& map = Map();
  bench::Require(map.FindPath(kStart, kGoal, Camera(), Projection()), "the map finds a path");
  CPeerAStar peer(map.Polygons());
  const std::vector<S3D> route = peer.Route(TriangleAt(map.Polygons(), kStart), TriangleAt(map.Polygons(), kGoal));
  const std::vector<S3D>& path = map.GetPath();
  // The map's path has one extra point at each end, hence path[i + 1] below. The lower limit keeps
  // an empty or trivial route from passing as agreement.
  bench::Require(
      path.size() == route.size() + 2 && route.size() > 100,
      "path lengths: ours " + std::to_string(path.size()) + ", the peer's " + std::to_string(route.size()) + " + 2");
  for (size_t i = 0; i < route.size(); ++i)
    bench::Require(path[i + 1].x == route[i].x && path[i + 1].z == route[i].z, "route point " + std::to_string(i));
  bench::Checked("path search: the same route of " + std::to_string(route.size()) + " centroids, straightened to " +
                 std::to_string(map.GetSmoothedPath().size()) + " points");
  int found = 0;
  for (const S3D& p : HeightPoints()) {
    float a = 0, b = 0;
    const bool ours = map.GetHeight(p.x, p.z, a), theirs = PeerGrid().Height(p.x, p.z, b);
    // Exact equality, also for misses, where the peer leaves b at 0.
    bench::Require(ours == theirs && a == b, "height at " + std::to_string(p.x) + ", " + std::to_string(p.z));
    found += ours;
  }
  bench::Checked("heights: the same for 4,096 points, " + std::to_string(found) + " on the ground");
  int moved = 0;
  for (const auto& [start, target] : Moves()) {
    S3D a, b;
    const bool ours = map.MovePoint(kRadius, start, target, a), theirs = PeerGrid().Move(kRadius, start, target, b);
    // x and z may differ by rounding, but the heights must match exactly.
    bench::Require(ours == theirs && std::abs(a.x - b.x) < 1e-5f && std::abs(a.z - b.z) < 1e-5f && a.y == b.y,
                   "move from " + std::to_string(start.x) + ", " + std::to_string(start.z));
    moved += std::abs(a.x - target.x) > 1e-4f || std::abs(a.z - target.z) > 1e-4f;
  }
  bench::Checked("moves: the same ends for 4,096 moves, " + std::to_string(moved) + " stopped or pushed by walls");
}

void FindPath(benchmark::State& state)
{
  CDetectPolygonMap& map = Map();
  const CCamera camera = Camera();
  const CProjection projection = Projection();
  for (auto _ : state) benchmark::DoNotOptimize(map.FindPath(kStart, kGoal, camera, projection));
}

void PeerAStar(benchmark::State& state)
{
  // The peer and both triangle look-ups are set up outside the loop, so the linear scans are not
  // timed and the work arrays keep their memory.
  CPeerAStar peer(Map().Polygons());
  const int from = TriangleAt(Map().Polygons(), kStart), to = TriangleAt(Map().Polygons(), kGoal);
  for (auto _ : state) benchmark::DoNotOptimize(peer.Route(from, to));
}

void GetHeight(benchmark::State& state)
{
  const CDetectPolygonMap& map = Map();
  // Summing the heights and handing the sum to DoNotOptimize keeps the compiler from dropping the
  // look-ups.
  float sum = 0;
  for (auto _ : state)
    for (const S3D& p : HeightPoints()) {
      float y = 0;
      map.GetHeight(p.x, p.z, y);
      sum += y;
    }
  benchmark::DoNotOptimize(sum);
  // One iteration is a pass over all the points, so the reported time is per 4,096 queries and the
  // item rate per query.
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void PeerHeight(benchmark::State& state)
{
  const CPeerGrid& grid = PeerGrid();
  float sum = 0;
  for (auto _ : state)
    for (const S3D& p : HeightPoints()) {
      float y = 0;
      grid.Height(p.x, p.z, y);
      sum += y;
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void MovePoint(benchmark::State& state)
{
  CDetectPolygonMap& map = Map();
  float sum = 0;
  // Each move begins at its stored start rather than at the last end, so every pass does the same
  // work.
  for (auto _ : state)
    for (const auto& [start, target] : Moves()) {
      S3D end;
      map.MovePoint(kRadius, start, target, end);
      sum += end.x;
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}

void PeerMove(benchmark::State& state)
{
  CPeerGrid& grid = PeerGrid();
  float sum = 0;
  for (auto _ : state)
    for (const auto& [start, target] : Moves()) {
      S3D end;
      grid.Move(kRadius, start, target, end);
      sum += end.x;
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

// The function names become the benchmark names, which main passes to PrintRatio as strings;
// rename them together.
BENCHMARK(FindPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerAStar)->Unit(benchmark::kMicrosecond);
BENCHMARK(GetHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(MovePoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(PeerMove)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  // Besides comparing results, this builds the map, the grid and the query lists, so their
  // construction does not fall into the timings.
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goals: path search 1.5 or less, heights and moves 2 or less):\n");
  reporter.PrintRatio("path search / binary-heap A*", "FindPath", "PeerAStar");
  reporter.PrintRatio("height look-up / cell's triangles", "GetHeight", "PeerHeight");
  reporter.PrintRatio("move with radius / cell's triangles", "MovePoint", "PeerMove");
  benchmark::Shutdown();
  return 0;
}
