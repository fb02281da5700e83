/*
 * Runs FindPath of CDetectPolygonMap over small hand-made floors and checks both of its results.
 * The raw path is the start, the centre of each triangle on the route, and the goal; the smoothed
 * path drops points that a straight walk can skip. The search moves between linked triangles and
 * enters only those the given camera and projection can see, so tests that are not about the view
 * use a camera that covers the whole floor. A simple search written out here serves as the
 * reference for the exact order in which triangles are chosen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/detect_polygon.h"
#include "engine3d/geometry/vector_ops.h"
#include "tests/engine3d/geometry/floors.h"

namespace {

using namespace engine3d::geometry;
using floors::SFloor;
using math3d::S3D;

// A camera well behind and above the floors, seeing all of them.
CCamera Overview()
{
  CCamera camera;
  camera.position = {10, 30, -40};
  camera.pitch = -30;
  return camera;
}

CProjection Projection(float fov = 90)
{
  CProjection p;
  p.Set(1, 800, 600, 1000, fov);
  return p;
}

void ExpectPoints(const std::vector<S3D>& got, const std::vector<S3D>& want)
{
  // A fatal failure leaves only this helper, not the calling test; it keeps the loop from reading
  // past the end of the shorter list.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-5f);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-5f);
    EXPECT_NEAR(got[i].z, want[i].z, 1e-5f);
  }
}

TEST(PathSearch, OneTriangleGivesItsCentroidThenAStraightWalk)
{
  CDetectPolygonList list;
  list.AddTriangle({0, 0, 0}, {0, 0, 30}, {30, 0, 0});
  CDetectPolygonMap map;
  ASSERT_TRUE(map.Build({&list}));
  const S3D start{5, 0, 5}, goal{8, 0, 6};
  ASSERT_TRUE(map.FindPath(start, goal, Overview(), Projection()));
  // The centroid is ((0 + 0 + 30) / 3, 0, (0 + 30 + 0) / 3) = (10, 0, 10). The raw path visits it
  // even though start and goal lie in the same triangle.
  ExpectPoints(map.GetPath(), {start, {10, 0, 10}, goal});
  ExpectPoints(map.GetSmoothedPath(), {start, goal});
}

TEST(PathSearch, NoRouteEndsWithNoPath)
{
  SFloor left, right;
  // The first floor ends at x = 4 and this one begins at x = 6, so x = 5 below is over the gap.
  right.x0 = 6;  // a second floor, not linked to the first
  const auto map = floors::MakeMap({left, right});
  EXPECT_FALSE(map->FindPath({1, 0, 1}, {8, 0, 1}, Overview(), Projection()));
  EXPECT_TRUE(map->GetPath().empty());
  EXPECT_TRUE(map->GetSmoothedPath().empty());
  // Off the ground, out of the grid, not a number.
  EXPECT_FALSE(map->FindPath({5, 0, 1}, {1, 0, 1}, Overview(), Projection()));
  EXPECT_FALSE(map->FindPath({1, 0, 1}, {100, 0, 1}, Overview(), Projection()));
  EXPECT_FALSE(map->FindPath({1, 0, std::nanf("")}, {1, 0, 1}, Overview(), Projection()));
  // And a route found afterwards is unaffected by the failed ones.
  EXPECT_TRUE(map->FindPath({1, 0, 1}, {3, 0, 3}, Overview(), Projection()));
}

TEST(PathSearch, TrianglesOutOfViewAreNeverEntered)
{
  SFloor strip;
  strip.columns = 60;
  strip.rows = 2;
  const auto map = floors::MakeMap({strip});
  CCamera near;
  near.position = {3, 4, -6};  // sees the strip's first part only
  near.pitch = -30;
  const CProjection narrow = Projection(40);
  // The floor itself is connected from end to end; only the view keeps the search from reaching x
  // = 58.
  EXPECT_FALSE(map->FindPath({1, 0, 1}, {58, 0, 1}, near, narrow));
  EXPECT_TRUE(map->FindPath({1, 0, 1}, {4, 0, 1}, near, narrow));
  CCamera away = Overview();
  away.yaw = 180;
  EXPECT_FALSE(map->FindPath({1, 0, 1}, {4, 0, 1}, away, narrow));
  CCamera far;
  far.position = {30, 40, -30};
  far.pitch = -45;
  // The same start and goal succeed once the camera sees the full strip, which shows that the view
  // caused the first failure.
  EXPECT_TRUE(map->FindPath({1, 0, 1}, {58, 0, 1}, far, Projection(120)));
}

TEST(PathSearch, ANarrowCorridorKeepsEveryPoint)
{
  // One unit wide: every shortcut passes within 0.5 of a wall.
  SFloor corridor;
  corridor.columns = 6;
  corridor.rows = 1;
  const auto map = floors::MakeMap({corridor});
  ASSERT_TRUE(map->FindPath({0.5f, 0, 0.5f}, {5.5f, 0, 0.5f}, Overview(), Projection()));
  EXPECT_GT(map->GetPath().size(), 4u);
  // The triangle centres lie alternately at z = 1/3 and z = 2/3, and even this zigzag is kept
  // point for point.
  ExpectPoints(map->GetSmoothedPath(), map->GetPath());
}

TEST(PathSearch, OpenFloorStraightensToStartAndGoal)
{
  SFloor open;
  open.columns = open.rows = 10;
  const auto map = floors::MakeMap({open});
  const S3D start{1.2f, 0, 1.3f}, goal{8.6f, 0, 8.1f};
  ASSERT_TRUE(map->FindPath(start, goal, Overview(), Projection()));
  EXPECT_GT(map->GetPath().size(), 10u);
  ExpectPoints(map->GetSmoothedPath(), {start, goal});
  // Around a wall block the straightened path keeps a corner point.
  SFloor blocked = open;
  // Cells 3 to 6 leave out the square from 3 to 7 in x and z, which the straight line from (2, 2)
  // to (8, 8) would cross.
  blocked.hole = [](int cx, int cz) { return cx >= 3 && cx <= 6 && cz >= 3 && cz <= 6; };
  const auto around = floors::MakeMap({blocked});
  ASSERT_TRUE(around->FindPath({2, 0, 2}, {8, 0, 8}, Overview(), Projection()));
  EXPECT_GT(around->GetSmoothedPath().size(), 2u);
  const auto& smooth = around->GetSmoothedPath();
  // Tests each leg on its own, since a path with more than two points could still cut through the
  // hole. Writing i + 1 < size avoids the unsigned wrap that size - 1 gives on an empty path.
  for (size_t i = 0; i + 1 < smooth.size(); ++i) EXPECT_FALSE(around->IsBlocked(smooth[i], smooth[i + 1])) << i;
}

// The search written the plain way: open and closed lists in insertion order, the open entry
// with the smallest cost + estimate taken by a scan (a later one only when strictly smaller).
std::vector<int> PlainSearch(const std::vector<CDetectPolygon>& polygons, int from, int to)
{
  // Costs start at 0 for all polygons, so a cost means something only once its polygon is in a
  // list; parent -1 ends the walk back at the start.
  std::vector<float> cost(polygons.size()), estimate(polygons.size());
  std::vector<int> parent(polygons.size(), -1), open{from}, closed;
  const auto in = [](const std::vector<int>& l, int i) { return std::find(l.begin(), l.end(), i) != l.end(); };
  // Squared distances are not a lower bound on the remaining cost: three unit steps in a line cost
  // 3, but the estimate over them is 9. The route found therefore depends on the order of choices,
  // and the reference has to copy that order.
  estimate[size_t(from)] = SquaredDistance(polygons[size_t(from)].center, polygons[size_t(to)].center);
  while (!open.empty()) {
    size_t best = 0;
    for (size_t i = 1; i < open.size(); ++i)
      if (cost[size_t(open[i])] + estimate[size_t(open[i])] < cost[size_t(open[best])] + estimate[size_t(open[best])])
        best = i;
    const int current = open[best];
    // The goal counts as reached when it is taken from the open list, not when it is first added,
    // so a cheaper way to it can still replace its parent before then.
    if (current == to) {
      std::vector<int> route;
      for (int i = to; i >= 0; i = parent[size_t(i)]) route.insert(route.begin(), i);
      return route;
    }
    for (int n : polygons[size_t(current)].neighbor) {
      if (n < 0) continue;
      const float g =
          cost[size_t(current)] + SquaredDistance(polygons[size_t(current)].center, polygons[size_t(n)].center);
      const bool known = in(open, n) || in(closed, n);
      // An equal cost does not replace the known parent; without the check for known, the initial
      // cost of 0 would shut out each new polygon.
      if (known && !(g < cost[size_t(n)])) continue;
      parent[size_t(n)] = current, cost[size_t(n)] = g;
      estimate[size_t(n)] = SquaredDistance(polygons[size_t(n)].center, polygons[size_t(to)].center);
      // A cheaper way reopens a closed polygon at the back of the open list, while one that is
      // already open keeps its place. Both matter for ties.
      std::erase(closed, n);
      if (!in(open, n)) open.push_back(n);
    }
    // Neighbours were only appended, so the index best still points at current. Erasing in place
    // keeps the order of the rest, which swapping with the last entry would not.
    open.erase(open.begin() + std::ptrdiff_t(best));
    closed.push_back(current);
  }
  return {};
}

TEST(PathSearch, TiesGoToTheEarlierOpenEntryAsAPlainScanDoes)
{
  // Uniform grids are full of equal cost + estimate values; holes make routes bend.
  for (unsigned seed : {1u, 2u, 3u}) {
    SFloor f;
    f.columns = 14;
    f.rows = 10;
    std::mt19937 random(seed);
    std::vector<bool> holes(140);
    // Leaves out roughly one quad in five, so some pairs of triangles have no route and the
    // failing case is compared too.
    for (size_t i = 0; i < holes.size(); ++i) holes[i] = random() % 5 == 0;
    f.hole = [&](int cx, int cz) { return holes[size_t(cx + cz * 14)]; };
    const auto map = floors::MakeMap({f});
    const auto& polygons = map->Polygons();
    std::uniform_int_distribution<size_t> pick(0, polygons.size() - 1);
    for (int k = 0; k < 40; ++k) {
      const size_t a = pick(random), b = pick(random);
      // Starting and ending at triangle centres makes the map search between the same two
      // triangles as the plain search. When a equals b, the expected path is that centre three
      // times.
      const S3D start = polygons[a].center, goal = polygons[b].center;
      SCOPED_TRACE(testing::Message() << seed << ": " << a << " -> " << b);
      const std::vector<int> plain = PlainSearch(polygons, int(a), int(b));
      // The plain search knows nothing of the view, so the two agree only while the camera sees
      // the whole floor.
      const bool found = map->FindPath(start, goal, Overview(), Projection());
      ASSERT_EQ(found, !plain.empty());
      if (!found) continue;
      std::vector<S3D> want{start};
      for (int i : plain) want.push_back(polygons[size_t(i)].center);
      want.push_back(goal);
      ExpectPoints(map->GetPath(), want);
    }
  }
}

}  // namespace
