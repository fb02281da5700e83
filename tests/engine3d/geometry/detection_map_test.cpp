/*
 * Tests the map that answers where the ground is, where a moving circle ends up and what a pick
 * segment hits. A polygon list takes in triangles that face upwards; Build links those that share
 * an edge and enters them in a grid of 128 x 128 cells, and the queries search the cells they
 * touch. An edge without a neighbour is a wall for moves. Expected results are either worked out
 * by hand in tables or found by slower means, by sampling along a segment or testing all
 * triangles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine3d/geometry/detect_polygon.h"
#include "engine3d/geometry/triangle_grid.h"
#include "engine3d/geometry/vector_ops.h"
#include "tests/engine3d/geometry/floors.h"

namespace {

using namespace engine3d::geometry;
using floors::SFloor;
using math3d::S3D;

// Comparisons with NaN are false, so a range check written the wrong way round would let it
// through to the cell arithmetic.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// 4 x 4 unit quads at height 0, so the ground spans 0..4 in X and Z.
SFloor Flat() { return {}; }
// Columns 0 and 1 lie at 0, columns 2 and 3 at 1, so the line x = 2 belongs to both levels.
SFloor Stepped()
{
  SFloor f;
  f.height = [](int cx, int) { return cx >= 2 ? 1.0f : 0.0f; };
  return f;
}
// The quad from 1 to 2 in X and Z is left out, which puts four walls inside the floor.
SFloor Holed()
{
  SFloor f;
  f.hole = [](int cx, int cz) { return cx == 1 && cz == 1; };
  return f;
}

// The y column counts only where found is true.
struct SHeightCase {
  const char* floor;
  float x, z;
  bool found;
  float y;
};

TEST(DetectionMapHeight, TableOfFloors)
{
  const SHeightCase cases[] = {
      {"flat", 2.5f, 1.5f, true, 0.0f},    {"flat", 0.0f, 1.0f, true, 0.0f},  // on the outer edge: inside
      {"flat", 4.0f, 1.0f, false, 0.0f},                                      // on maxX: cell 128
      {"flat", 1.0f, 4.0f, false, 0.0f},                                      // on maxZ
      {"flat", -0.01f, 1.0f, false, 0.0f},  // column 0 by truncation, but off the triangles
      {"flat", -5.0f, 1.0f, false, 0.0f},   // outside the grid
      {"flat", kNaN, 1.0f, false, 0.0f},   {"flat", 1.0f, kInf, false, 0.0f},
      {"flat", -kInf, 1.0f, false, 0.0f},  {"stepped", 1.0f, 1.0f, true, 0.0f},
      {"stepped", 3.0f, 1.0f, true, 1.0f}, {"stepped", 2.0f, 1.5f, true, 1.0f},  // both levels touch: the higher wins
      {"holed", 1.5f, 1.5f, false, 0.0f},  {"holed", 1.0f, 1.5f, true, 0.0f},    // on the hole's rim
      {"holed", 2.5f, 1.5f, true, 0.0f},
  };
  const auto flat = floors::MakeMap({Flat()});
  const auto stepped = floors::MakeMap({Stepped()});
  const auto holed = floors::MakeMap({Holed()});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.floor) + " " + std::to_string(c.x) + ", " + std::to_string(c.z));
    const CDetectPolygonMap& map = std::string(c.floor) == "flat"      ? *flat
                                   : std::string(c.floor) == "stepped" ? *stepped
                                                                       : *holed;
    // A value no floor has: a query that finds nothing must leave the output as it was.
    float y = -99.0f;
    EXPECT_EQ(map.GetHeight(c.x, c.z, y), c.found);
    EXPECT_FLOAT_EQ(y, c.found ? c.y : -99.0f);
  }
}

// Both triangles lie in the plane y = x / 2, so x = 1.5 gives 0.75 whichever of them is found.
TEST(DetectionMapHeight, SlopedFloorFollowsThePlane)
{
  CDetectPolygonList list;
  list.AddTriangle({0, 0, 0}, {0, 0, 4}, {4, 2, 0});
  list.AddTriangle({4, 2, 0}, {0, 0, 4}, {4, 2, 4});
  CDetectPolygonMap map;
  ASSERT_TRUE(map.Build({&list}));
  float y = 0;
  ASSERT_TRUE(map.GetHeight(1.5f, 2.0f, y));
  EXPECT_NEAR(y, 0.75f, 1e-5f);
}

TEST(DetectionMapBuild, DownwardTrianglesNeverEnter)
{
  CDetectPolygonList list;
  list.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1});  // clockwise seen from above: faces down
  list.AddTriangle({0, 0, 0}, {0, 1, 0}, {0, 0, 1});  // vertical
  list.AddTriangle({0, 0, 0}, {0, 0, 0}, {0, 0, 0});  // degenerate
  EXPECT_TRUE(list.polygons.empty());
  // The same corners as the first triangle with the last two swapped, which turns the normal to
  // +Y.
  list.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  ASSERT_EQ(list.polygons.size(), 1u);
  EXPECT_FLOAT_EQ(list.polygons[0].plane.b, 1.0f);
  EXPECT_FLOAT_EQ(list.polygons[0].center.x, 1.0f * 0.33333334f);
}

TEST(DetectionMapBuild, EdgesLinkWithinSquaredDistance0001)
{
  // The squared gaps are 0.0009 and 0.0016, one on each side of the limit.
  for (const auto& [gap, linked] : {std::pair{0.0f, true}, {0.03f, true}, {0.04f, false}}) {
    SCOPED_TRACE(gap);
    CDetectPolygonList list;
    list.AddTriangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    list.AddTriangle({1 + gap, 0, 0}, {0 + gap, 0, 1}, {1 + gap, 0, 1});  // shares edge (0,0,1)-(1,0,0)
    CDetectPolygonMap map;
    ASSERT_TRUE(map.Build({&list}));
    const auto& p = map.Polygons();
    // neighbor[k] belongs to the edge from corner k to the next one. The shared edge is number 1
    // in the first triangle and number 0 in the second, run in the opposite direction; -1 marks a
    // wall.
    EXPECT_EQ(p[0].neighbor[1], linked ? 1 : -1);
    EXPECT_EQ(p[1].neighbor[0], linked ? 0 : -1);
    EXPECT_EQ(p[0].neighbor[0], -1);
    EXPECT_EQ(p[0].neighbor[2], -1);
  }
}

TEST(DetectionMapBuild, DebugLinesColourLinkedEdgesAndWalls)
{
  SFloor f;
  f.columns = f.rows = 1;
  const auto map = floors::MakeMap({f});
  std::vector<CLine> lines;
  ASSERT_TRUE(map->GetDebugLines(lines));
  // Two triangles give three lines each. The diagonal is drawn once from either side, hence two
  // linked lines, and the four outer edges are walls.
  ASSERT_EQ(lines.size(), 6u);
  int linked = 0, walls = 0;
  for (const CLine& l : lines) {
    EXPECT_EQ(l.start.color, l.end.color);
    linked += l.start.color == 0xff800000;
    walls += l.start.color == 0xff00ffff;
  }
  EXPECT_EQ(linked, 2);
  EXPECT_EQ(walls, 4);
}

// Only meshes marked for collision are read, and a bad index or a null mesh fails the whole list.
// The first mesh refers to vertices 7, 8 and 9 of a model with three, so the first Build succeeds
// only because that mesh is skipped.
TEST(DetectionMapBuild, ModelListsAreCheckedAndBounded)
{
  SMeshFaces mesh;
  mesh.collision = true;
  mesh.faces = {{0, 1, 2}};
  SMeshFaces other;  // not a collision mesh: skipped
  other.faces = {{7, 8, 9}};
  SModelMeshes model;
  model.vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  model.meshes = {&other, &mesh};
  CDetectPolygonList list;
  ASSERT_TRUE(list.Build(model, {10, 1, 20}));
  ASSERT_EQ(list.polygons.size(), 1u);
  // The offset is added to the corners: vertex (0, 0, 1) becomes (10, 1, 21).
  EXPECT_FLOAT_EQ(list.polygons[0].p[1].z, 21.0f);
  EXPECT_FLOAT_EQ(list.polygons[0].p[1].y, 1.0f);

  mesh.faces.push_back({0, 1, 3});  // index past the vertices
  EXPECT_FALSE(list.Build(model, {}));
  // The bad face goes again, so that the null mesh alone causes the next failure.
  mesh.faces.pop_back();
  model.meshes.push_back(nullptr);
  EXPECT_FALSE(list.Build(model, {}));
}

TEST(DetectionMapBuild, CellEntriesPastTheCapLeaveTheMapEmpty)
{
  // Each triangle covers the whole grid: 600 x 16384 entries pass the cap.
  CDetectPolygonList list;
  // That makes 9,830,400 entries.
  for (int i = 0; i < 600; ++i) list.AddTriangle({0, 0, 0}, {0, 0, 100}, {100, 0, 0});
  CDetectPolygonMap map;
  EXPECT_FALSE(map.Build({&list}));
  float y;
  // After a refused Build the map can still be queried and behaves as an empty one.
  EXPECT_FALSE(map.GetHeight(10, 10, y));
  EXPECT_TRUE(map.Polygons().empty());
}

TEST(TriangleGrid, ZeroExtentIsOneColumn)
{
  // Corners on one X: the grid is a single column that only x == minX reaches.
  const S3D corners[3] = {{2, 0, 0}, {2, 0, 4}, {2, 1, 2}};
  CTriangleGrid grid;
  ASSERT_TRUE(grid.Build(corners, 1, 0));
  // Z runs from 0 to 4 over 128 rows, so z = 1 falls in row 1 / 4 * 128 = 32.
  EXPECT_EQ(grid.CellOf(2.0f, 1.0f), CTriangleGrid::Index(0, 32));
  EXPECT_EQ(grid.CellOf(2.5f, 1.0f), -1);
  EXPECT_EQ(grid.CellOf(1.5f, 1.0f), -1);
  // The cell holds exactly one entry, the single triangle.
  EXPECT_EQ(grid.CellBegin(CTriangleGrid::Index(0, 32)) + 1, grid.CellEnd(CTriangleGrid::Index(0, 32)));
  SCellRect rect;
  ASSERT_TRUE(grid.CellsOf(1.0f, 3.0f, 1.0f, 1.0f, rect));
  // The rectangle asked for reaches from 1 to 3 in X and is cut down to the one column there is.
  EXPECT_EQ(rect.x0, 0);
  EXPECT_EQ(rect.z0, 32);
  EXPECT_FALSE(grid.CellsOf(kNaN, 3.0f, 1.0f, 1.0f, rect));
}

// A circle of radius r goes from start towards target; ground says whether it ends on the floor,
// and end is compared in either case.
struct SMoveCase {
  const char* what;
  const char* floor;
  float r;
  S3D start, target;
  bool ground;
  S3D end;
};

// A move through a wall stops at the crossing and is set back by r at right angles to the wall. In
// the diagonal case the path from (2, 2) to (6, 4) meets x = 4 at z = 3, and radius 0.5 gives
// (3.5, 3). The height comes from the ground and not from the target, which is why a target at y =
// 3 ends at 0. Off the map the target is returned unchanged.
TEST(DetectionMapMove, TableOfMoves)
{
  const SMoveCase cases[] = {
      {"inside", "flat", 0.25f, {2, 0, 2}, {2.5f, 3, 2}, true, {2.5f, 0, 2}},
      {"across the outer wall", "flat", 0.25f, {2, 0, 2}, {6, 0, 2}, true, {3.75f, 0, 2}},
      {"across the wall, diagonally", "flat", 0.5f, {2, 0, 2}, {6, 0, 4}, true, {3.5f, 0, 3}},
      {"into the hole", "holed", 0.1f, {0.5f, 0, 1.5f}, {1.5f, 0, 1.5f}, true, {0.9f, 0, 1.5f}},
      {"pushed off a wall it stands at", "flat", 0.25f, {3.9f, 0, 2}, {3.9f, 0, 2}, true, {3.75f, 0, 2}},
      {"on the step: its height", "stepped", 0.2f, {3, 1, 1}, {3.5f, 0, 1.5f}, true, {3.5f, 1, 1.5f}},
      {"along the step's foot", "stepped", 0.2f, {1, 0, 1}, {1.5f, 0, 3}, true, {1.5f, 0, 3}},
      {"off the map entirely", "flat", 0.25f, {20, 5, 20}, {30, 5, 30}, false, {30, 5, 30}},
  };
  const auto flat = floors::MakeMap({Flat()});
  const auto stepped = floors::MakeMap({Stepped()});
  const auto holed = floors::MakeMap({Holed()});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDetectPolygonMap& map = std::string(c.floor) == "flat"      ? *flat
                             : std::string(c.floor) == "stepped" ? *stepped
                                                                 : *holed;
    S3D end;
    EXPECT_EQ(map.MovePoint(c.r, c.start, c.target, end), c.ground);
    EXPECT_NEAR(end.x, c.end.x, 1e-5f);
    EXPECT_NEAR(end.y, c.end.y, 1e-5f);
    EXPECT_NEAR(end.z, c.end.z, 1e-5f);
  }
}

TEST(DetectionMapMove, CircleNearACornerEndsRadiusFromTheVertex)
{
  const auto map = floors::MakeMap({Holed()});
  const float r = 0.25f;
  // The starts are 0.141, 0.158 and 0.112 from the nearest corner of the hole, all less than r, so
  // each must be pushed.
  for (const S3D& start : {S3D{0.9f, 0, 0.9f}, S3D{0.95f, 0, 0.85f}, S3D{2.1f, 0, 2.05f}}) {
    S3D end;
    // Start and target are the same, which leaves the push as the only movement. From (0.9, 0.9)
    // it goes along the diagonal to about (0.823, 0.823), 0.25 from (1, 1).
    ASSERT_TRUE(map->MovePoint(r, start, start, end));
    const S3D corner = start.x < 1.5f ? S3D{1, 0, 1} : S3D{2, 0, 2};
    EXPECT_NEAR(std::hypot(end.x - corner.x, end.z - corner.z), r, 1e-5f);
    // Pushed straight away from the corner.
    EXPECT_NEAR((end.x - corner.x) * (start.z - corner.z) - (end.z - corner.z) * (start.x - corner.x), 0.0f, 1e-5f);
  }
}

// One argument is spoiled at a time: the start, the target and the radius of a move, then either
// end of a segment.
TEST(DetectionMapMove, PointsThatAreNotNumbersFindNothing)
{
  const auto map = floors::MakeMap({Flat()});
  S3D end;
  EXPECT_FALSE(map->MovePoint(0.25f, {kNaN, 0, 1}, {1, 0, 1}, end));
  EXPECT_FALSE(map->MovePoint(0.25f, {1, 0, 1}, {kInf, 0, 1}, end));
  EXPECT_FALSE(map->MovePoint(kNaN, {1, 0, 1}, {2, 0, 1}, end));
  S3D hit;
  EXPECT_FALSE(map->CheckSegment({kNaN, 5, 1}, {1, -5, 1}, math3d::SMatrix(), hit));
  EXPECT_FALSE(map->CheckSegment({1, 5, 1}, {1, -5, kInf}, math3d::SMatrix(), hit));
}

// A matrix whose depth is the distance along a -> b from a.
math3d::SMatrix DepthAlong(const S3D& a, const S3D& b)
{
  // Needs two different points, since the direction is normalised.
  S3D d{b.x - a.x, b.y - a.y, b.z - a.z}, n;
  d.Normalize(n);
  math3d::SMatrix m;
  m.m[0][2] = n.x, m.m[1][2] = n.y, m.m[2][2] = n.z;
  // Makes the depth of p equal to (p - a) * n. Looking down from (0, 5, 0), n is (0, -1, 0) and
  // this term is 5, so a point at y = 2 has depth 5 - 2 = 3.
  m.m[3][2] = -(a.x * n.x + a.y * n.y + a.z * n.z);
  return m;
}

// The first sample of a -> b at or below the ground, as a fraction of the way; -1 for none;
// -2 when the segment is already below the ground's level where it enters the floor from
// outside its edge (no crossing of the surface to compare with).
float FirstSampleBelow(const CDetectPolygonMap& map, const S3D& a, const S3D& b)
{
  constexpr int kSteps = 20000;
  bool above = false;
  for (int s = 0; s <= kSteps; ++s) {
    const float t = float(s) / kSteps;
    const S3D p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    float y;
    const bool ground = map.GetHeight(p.x, p.z, y);
    // above tells whether the previous sample was over the floor and higher than it; only then
    // does this sample mark a crossing.
    if (ground && p.y <= y) return above ? t : -2.0f;
    // Ground at or above the point has already returned, so ground here means that the point is
    // over the floor.
    above = ground;
  }
  return -1.0f;
}

// Assumes p lies on the segment and that the segment has a length.
float Fraction(const S3D& a, const S3D& b, const S3D& p)
{
  const float along = std::sqrt(SquaredDistance(a, p)), length = std::sqrt(SquaredDistance(a, b));
  return along / length;
}

// Random pick segments from above the ground to below it: long ones, short ones inside one
// cell, vertical ones.
std::vector<std::pair<S3D, S3D>> PickSegments(unsigned seed, int count)
{
  std::mt19937 random(seed);
  // The floors are 12 wide, so points from -1 to 13 also produce segments that miss them.
  std::uniform_real_distribution<float> across(-1.0f, 13.0f), up(2.5f, 6.0f), down(-3.0f, -0.5f), nudge(-0.05f, 0.05f);
  std::vector<std::pair<S3D, S3D>> out;
  for (int i = 0; i < count; ++i) {
    S3D a{across(random), up(random), across(random)};
    S3D b{across(random), down(random), across(random)};
    // Nearly vertical and at most 0.05 off in X and Z, against a cell width of 12 / 128 = 0.094.
    // The heights 0.6 and -0.6 enclose the rolling surface, which stays within 0.5 of zero. b.y is
    // set last, after a has taken its X and Z from b.
    if (i % 4 == 0) a = {b.x + nudge(random), 0.6f, b.z + nudge(random)}, b.y = -0.6f;
    if (i % 4 == 1) b = {a.x, b.y, a.z};
    out.push_back({a, b});
  }
  return out;
}

TEST(DetectionMapSegment, MatchesSamplingAlongTheSegment)
{
  // A continuous rolling surface of 12 x 12 quads.
  SFloor f;
  f.columns = f.rows = 12;
  f.surface = [](float x, float z) { return 0.3f * std::sin(x) + 0.2f * std::cos(1.3f * z); };
  const auto map = floors::MakeMap({f});
  int hits = 0, misses = 0;
  int i = 0;
  for (const auto& [a, b] : PickSegments(7, 400)) {
    SCOPED_TRACE(i++);
    S3D hit;
    // The depth grows from a to b, so the nearest hit is the first one met, which is what the
    // sampling looks for.
    const bool found = map->CheckSegment(a, b, DepthAlong(a, b), hit);
    const float sampled = FirstSampleBelow(*map, a, b);
    if (sampled == -2.0f) continue;
    ASSERT_EQ(found, sampled >= 0);
    if (!found) {
      ++misses;
      continue;
    }
    ++hits;
    // The samples are 1 / 20000 of the segment apart, well inside the tolerance.
    EXPECT_NEAR(Fraction(a, b, hit), sampled, 0.002f);
    float y;
    ASSERT_TRUE(map->GetHeight(hit.x, hit.z, y));
    EXPECT_NEAR(hit.y, y, 1e-4f);
  }
  // Random segments could all miss or all be skipped; these bounds keep the comparison meaningful.
  EXPECT_GT(hits, 150);
  EXPECT_GT(misses, 10);
}

TEST(DetectionMapSegment, MatchesEveryTriangleTestedDirectly)
{
  // Steps and holes: the grid's cell search must find what testing all triangles finds.
  SFloor f;
  f.columns = f.rows = 12;
  // Neighbouring quads take heights from -1 to 1 in steps of 0.5, so a segment can pass through
  // several of them and the choice of the nearest matters.
  f.height = [](int cx, int cz) { return float((cx * 7 + cz * 3) % 5) * 0.5f - 1.0f; };
  f.hole = [](int cx, int cz) { return (cx * 5 + cz * 11) % 13 == 0; };
  const auto map = floors::MakeMap({f});
  int hits = 0, i = 0;
  for (const auto& [a, b] : PickSegments(11, 400)) {
    SCOPED_TRACE(i++);
    const math3d::SMatrix m = DepthAlong(a, b);
    bool expected = false;
    float nearest = 0;
    S3D expectedHit;
    // The reference goes through all polygons without the grid and keeps the smallest depth, so a
    // difference points to the cell search.
    for (const CDetectPolygon& p : map->Polygons()) {
      S3D point;
      if (!SegmentHitsTriangle(p.p, p.plane, a, b, point)) continue;
      const float depth = DepthUnder(point, m);
      if (!expected || depth < nearest) nearest = depth, expectedHit = point;
      expected = true;
    }
    S3D hit;
    ASSERT_EQ(map->CheckSegment(a, b, m, hit), expected);
    if (!expected) continue;
    ++hits;
    EXPECT_FLOAT_EQ(hit.x, expectedHit.x);
    EXPECT_FLOAT_EQ(hit.y, expectedHit.y);
    EXPECT_FLOAT_EQ(hit.z, expectedHit.z);
  }
  EXPECT_GT(hits, 150);
}

TEST(DetectionMapSegment, ShortSegmentInsideOneCellIsSearched)
{
  const auto map = floors::MakeMap({Flat()});
  S3D hit;
  // 4 units over 128 cells: a cell is 0.03125 wide; this segment stays inside one.
  ASSERT_TRUE(map->CheckSegment({1.51f, 0.001f, 1.51f}, {1.512f, -0.001f, 1.513f}, math3d::SMatrix(), hit));
  // The ends are 0.001 above and below the floor, so the hit is halfway, at x = 1.511.
  EXPECT_NEAR(hit.y, 0.0f, 1e-6f);
  EXPECT_NEAR(hit.x, 1.511f, 1e-5f);
}

TEST(DetectionMapSegment, NearestUnderTheMatrixWins)
{
  // Two floors one above the other; looking down from above, the upper one is hit.
  SFloor low, high;
  high.height = [](int, int) { return 2.0f; };
  const auto map = floors::MakeMap({low, high});
  S3D hit;
  // Seen from y = 5 the upper floor has depth 3 and the lower one 5. Seen from y = -5, below, the
  // lower is at 5 and the upper at 7: a segment also hits a triangle from underneath.
  ASSERT_TRUE(map->CheckSegment({1.3f, 5, 1.6f}, {1.3f, -5, 1.6f}, DepthAlong({1.3f, 5, 1.6f}, {1.3f, -5, 1.6f}), hit));
  EXPECT_FLOAT_EQ(hit.y, 2.0f);
  ASSERT_TRUE(map->CheckSegment({1.3f, -5, 1.6f}, {1.3f, 5, 1.6f}, DepthAlong({1.3f, -5, 1.6f}, {1.3f, 5, 1.6f}), hit));
  EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

TEST(DetectionMapQueries, EmptyMapAnswersNothing)
{
  CDetectPolygonMap map;
  // Building from no lists succeeds; it is the queries that report nothing.
  ASSERT_TRUE(map.Build({}));
  float y;
  EXPECT_FALSE(map.GetHeight(0, 0, y));
  S3D end;
  EXPECT_FALSE(map.MovePoint(0.5f, {0, 0, 0}, {1, 2, 3}, end));
  // On an empty map the end is the target, as it is for a move that finds no ground.
  EXPECT_FLOAT_EQ(end.y, 2.0f);
  S3D hit;
  EXPECT_FALSE(map.CheckSegment({0, 1, 0}, {0, -1, 0}, math3d::SMatrix(), hit));
  std::vector<CLine> lines;
  EXPECT_TRUE(map.GetDebugLines(lines));
  EXPECT_TRUE(lines.empty());
}

}  // namespace
