// The picking and detection functions (226-233) run from programs over a generated floor:
// a world point to its pixel and that pixel back onto the detection map and onto the
// floor's height grid, the ground height, moving a body, the path search with its two
// point lists, and the failures that leave the variables alone.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/geometry/detection_2d.h"
#include "tests/engine3d/library/torvin_fixture.h"

namespace torvin_picking_test {

using engine3d::geometry::SMeshFaces;
using engine3d::geometry::SModelMeshes;
using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::TorvinProgram;

// A flat floor is placed in a scene both as instance 0's model and in the detection map, and
// programs then query it through the library. Projection and picking check each other: the pixel
// one program gets for a world point is written as a constant into the next, which must find the
// point again. The path search also takes two programs, because the number of elements to copy has
// to be known while a program is being written. Answers and variables can be read only after Run,
// and presets of 7 or 9 mark the variables that a failed call must not touch.
constexpr float kFloorY = 0.5f;

// A square floor from -10 to 10 on X and Z at height kFloorY, 4 x 4 cells of two upward
// triangles, walkable and carrying the height mark.
std::shared_ptr<SModelMeshes> Floor()
{
  // Keeps the faces in the same object as the mesh list that points to them, so one shared pointer
  // owns both.
  struct CFloor final : SModelMeshes {
    SMeshFaces faces;
  };
  auto floor = std::make_shared<CFloor>();
  constexpr int n = 4;
  // Vertices run along X first, five to a row, so the vertex at column x of row z has index 5z +
  // x.
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) floor->vertices.push_back({-10.0f + 5.0f * x, kFloorY, -10.0f + 5.0f * z});
  floor->faces.collision = true;
  floor->faces.height = true;
  for (uint32_t z = 0; z < n; ++z)
    for (uint32_t x = 0; x < n; ++x) {
      // The corners of one cell: for x = 1, z = 2 they are a = 11, b = 12, c = 16 and d = 17.
      const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      // The corner order gives the upward side: from a, the step to c is +Z and the step to b is
      // +X, and Z cross X is +Y. Swapping two corners would turn the triangle over.
      floor->faces.faces.push_back({a, c, b});
      floor->faces.faces.push_back({b, c, d});
    }
  // A plain pointer into the object itself, so a copy of the floor would still point at the first
  // one's faces.
  floor->meshes.push_back(&floor->faces);
  return floor;
}

engine3d::core::CSceneInstances& SceneOf(CTorvinRig& rig, int32_t s)
{
  // The cast is to a reference, so an unexpected type throws instead of giving a null to go on
  // with.
  return dynamic_cast<engine3d::core::CSceneInstances&>(rig.plugins.GetPlugin(s)->renderer->Engine().Model().Instances());
}

// A scene looking down at 45 degrees from (0, 20, -20) onto the floor (instance 0).
int32_t FloorScene(CTorvinRig& rig)
{
  const int32_t s = rig.Scene();
  engine3d::core::CSceneInstances& scene = SceneOf(rig, s);
  engine3d::geometry::CInstance& floor = *scene.List().Get(scene.CreateInstance());
  // The model is set before AddInstance, which receives only the instance and has to find the
  // meshes through it.
  floor.model = Floor();
  EXPECT_TRUE(scene.Detection()->AddInstance(&floor));
  auto& camera = rig.plugins.GetPlugin(s)->renderer->Engine().Model().Settings().camera;
  camera.position = {0.0f, 20.0f, -20.0f};
  // 315 degrees is 45 below level: from height 20 the middle ray falls 19.5 to the floor and moves
  // 19.5 forward, meeting it at (0, 0.5, -0.5).
  camera.pitch = 315.0f;
  return s;
}

struct Refs {
  Refs(TorvinProgram& p, const std::string& type, int count)
  {
    for (int i = 0; i < count; ++i) refs.push_back(p.Ref(type));
    // Must be read before another global is added, and a call with an answer adds one. With three
    // variables and a last index of 7, the first is 5.
    first = p.LastGlobal() - (count - 1);
  }
  std::vector<std::string> refs;
  int32_t first = 0;
};

TEST(TorvinPicking, APixelPicksTheWorldPointItShows)
{
  CTorvinRig rig;
  const int32_t s = FloorScene(rig);
  TorvinProgram p;
  Refs pixel(p, "int", 2);
  const int32_t onScreen = p.Call(233, {Int(s), Float(2), Float(kFloorY), Float(3), pixel.refs[0], pixel.refs[1]});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  ASSERT_TRUE(p.BoolAt(onScreen));
  const int32_t x = p.IntAt(pixel.first), y = p.IntAt(pixel.first + 1);
  EXPECT_GT(x, 400);  // right of the centre, below the horizon's middle
  EXPECT_LT(x, 800);

  // A second program is needed because x and y become constants in its listing and are known only
  // once the first has run.
  TorvinProgram q;
  Refs map(q, "float", 3), surface(q, "float", 3);
  const int32_t onMap = q.Call(229, {Int(s), Int(x), Int(y), map.refs[0], map.refs[1], map.refs[2]});
  const int32_t onSurface =
      q.Call(226, {Int(s), Int(0), Int(x), Int(y), surface.refs[0], surface.refs[1], surface.refs[2]});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  ASSERT_TRUE(q.BoolAt(onMap));
  ASSERT_TRUE(q.BoolAt(onSurface));
  for (const Refs* hit : {&map, &surface}) {
    // The pixel is a whole number, so its ray passes slightly beside the point; the height can be
    // held much tighter because the floor is flat.
    EXPECT_NEAR(q.FloatAt(hit->first), 2.0f, 0.15f);
    EXPECT_NEAR(q.FloatAt(hit->first + 1), kFloorY, 1e-4f);
    EXPECT_NEAR(q.FloatAt(hit->first + 2), 3.0f, 0.15f);
  }
}

// Array elements are copied into int globals, so the bits are reinterpreted; a numeric conversion
// would give a different value.
float Bits(int32_t v) { return std::bit_cast<float>(v); }

// The program's search from (-4, 1) to (6, 8) and its two lists, `rawCount` and
// `smoothCount` elements of each copied out; the globals: search, raw x/y/z copies,
// smoothed x/z copies (length first in each copy).
struct PathRun {
  PathRun(TorvinProgram& p, int32_t s, int32_t rawCount, int32_t smoothCount)
  {
    // The search comes first, since the two list calls take only the scene and arrays and read the
    // result kept from it.
    found = p.Call(230, {Int(s), Float(-4), Float(kFloorY), Float(1), Float(6), Float(kFloorY), Float(8)});
    const std::string x = p.Array("float"), y = p.Array("float"), z = p.Array("float");
    const int32_t ax = p.LastGlobal() - 2;
    raw = p.Call(231, {Int(s), x, y, z});
    const std::string sx = p.Array("float"), sy = p.Array("float"), sz = p.Array("float");
    const int32_t bx = p.LastGlobal() - 2;
    smooth = p.Call(232, {Int(s), sx, sy, sz});
    // These copies are added after both list calls and so run after the arrays are filled; a count
    // of 0 copies the length alone.
    for (int k = 0; k < 3; ++k) rawCopy[k] = p.CopyArray(ax + k, rawCount);
    smoothCopy[0] = p.CopyArray(bx, smoothCount);
    // bx + 2 is the z array; the smoothed y values are not copied.
    smoothCopy[1] = p.CopyArray(bx + 2, smoothCount);
  }
  int32_t found = 0, raw = 0, smooth = 0;
  std::vector<int32_t> rawCopy[3], smoothCopy[2];
};

TEST(TorvinPicking, GroundHeightMovingAndPaths)
{
  CTorvinRig rig;
  const int32_t s = FloorScene(rig);
  TorvinProgram p;
  Refs height(p, "float", 1);
  const int32_t onGround = p.Call(227, {Int(s), Float(1.5f), Float(-2.5f), height.refs[0]});
  Refs off(p, "float", 1);
  // X = 30 is far beyond the floor's edge at 10, so the call must fail and leave the 9.
  p.SetFloat(off.first, 9.0f);
  const int32_t offGround = p.Call(227, {Int(s), Float(30.0f), Float(0.0f), off.refs[0]});
  Refs moved(p, "float", 3);
  const int32_t move = p.Call(228, {Int(s), Float(0), Float(kFloorY), Float(0), Float(3), Float(kFloorY), Float(1),
                                    Float(0.5f), moved.refs[0], moved.refs[1], moved.refs[2]});
  // Before any search both lists are empty: the arrays are freed.
  const std::string bx = p.Array("float"), by = p.Array("float"), bz = p.Array("float");
  const int32_t b0 = p.LastGlobal() - 2;
  // The array gets three elements first, so a length of 0 afterwards shows that the call freed it
  // and not that it was never allocated.
  p.Alloc(b0, 3);
  const int32_t emptyPath = p.Call(231, {Int(s), bx, by, bz});
  const std::vector<int32_t> emptied = p.CopyArray(b0, 0);
  PathRun first(p, s, 0, 0);
  // The goal at X = 40 is off the floor. This search comes after the first run's lists are copied,
  // so it cannot disturb them.
  const int32_t offPath = p.Call(230, {Int(s), Float(-4), Float(kFloorY), Float(1), Float(40), Float(kFloorY), Float(8)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));

  ASSERT_TRUE(p.BoolAt(onGround));
  EXPECT_FLOAT_EQ(p.FloatAt(height.first), kFloorY);
  EXPECT_FALSE(p.BoolAt(offGround));
  EXPECT_FLOAT_EQ(p.FloatAt(off.first), 9.0f);
  ASSERT_TRUE(p.BoolAt(move));
  EXPECT_NEAR(p.FloatAt(moved.first), 3.0f, 1e-4f);
  EXPECT_NEAR(p.FloatAt(moved.first + 2), 1.0f, 1e-4f);
  EXPECT_TRUE(p.BoolAt(emptyPath));
  EXPECT_EQ(p.IntAt(emptied[0]), 0);
  ASSERT_TRUE(p.BoolAt(first.found));
  ASSERT_TRUE(p.BoolAt(first.raw));
  ASSERT_TRUE(p.BoolAt(first.smooth));
  EXPECT_FALSE(p.BoolAt(offPath));
  // Element 0 of a copy is the array's length, the only thing this first program copied.
  const int32_t rawCount = p.IntAt(first.rawCopy[0][0]);
  const int32_t smoothCount = p.IntAt(first.smoothCopy[0][0]);
  ASSERT_GE(rawCount, 3);  // start, the triangle centres, goal
  ASSERT_GE(smoothCount, 2);
  EXPECT_LE(smoothCount, rawCount);
  EXPECT_EQ(p.IntAt(first.rawCopy[2][0]), rawCount);

  // The same search again, every point copied out.
  TorvinProgram q;
  // The scene and end points are the same as before, so the lists have the lengths just read and
  // can be copied whole.
  PathRun again(q, s, rawCount, smoothCount);
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  ASSERT_TRUE(q.BoolAt(again.found));
  // Skips the length at the front: point i is at index i + 1 of the copy.
  const auto at = [&](const std::vector<int32_t>& copy, int32_t i) { return Bits(q.IntAt(copy[size_t(i) + 1])); };
  EXPECT_FLOAT_EQ(at(again.rawCopy[0], 0), -4.0f);
  EXPECT_FLOAT_EQ(at(again.rawCopy[2], 0), 1.0f);
  EXPECT_FLOAT_EQ(at(again.rawCopy[0], rawCount - 1), 6.0f);
  EXPECT_FLOAT_EQ(at(again.rawCopy[2], rawCount - 1), 8.0f);
  for (int32_t i = 0; i < rawCount; ++i) EXPECT_FLOAT_EQ(at(again.rawCopy[1], i), kFloorY);
  EXPECT_FLOAT_EQ(at(again.smoothCopy[0], 0), -4.0f);
  EXPECT_FLOAT_EQ(at(again.smoothCopy[1], smoothCount - 1), 8.0f);
}

TEST(TorvinPicking, FailuresLeaveTheVariablesAlone)
{
  CTorvinRig rig;
  const int32_t s = FloorScene(rig);
  const int32_t bare = rig.Scene(1);  // no collision meshes
  TorvinProgram p;
  Refs pixel(p, "int", 2);
  p.SetInt(pixel.first, 7);
  p.SetInt(pixel.first + 1, 7);
  // The camera stands at Z = -20 and looks toward +Z, so a point at the same height and Z = -40 is
  // behind it and has no pixel.
  const int32_t behind = p.Call(233, {Int(s), Float(0), Float(20), Float(-40), pixel.refs[0], pixel.refs[1]});
  Refs hit(p, "float", 3);
  for (int k = 0; k < 3; ++k) p.SetFloat(hit.first + k, 9.0f);
  // Column 800 is the first one past the right edge of the picture.
  const int32_t pastRight = p.Call(226, {Int(s), Int(0), Int(800), Int(300), hit.refs[0], hit.refs[1], hit.refs[2]});
  // The middle pixel meets the floor in the other scene, so here the failure comes from the
  // missing model and not from the ray.
  const int32_t noModel = p.Call(226, {Int(bare), Int(0), Int(400), Int(300), hit.refs[0], hit.refs[1], hit.refs[2]});
  const int32_t noMap = p.Call(229, {Int(bare), Int(400), Int(300), hit.refs[0], hit.refs[1], hit.refs[2]});
  // The ray through the top row passes over the floor's far edge, so a scene that has a map still
  // gives no hit.
  const int32_t sky = p.Call(229, {Int(s), Int(400), Int(0), hit.refs[0], hit.refs[1], hit.refs[2]});
  const int32_t noMove = p.Call(228, {Int(bare), Float(0), Float(0), Float(0), Float(1), Float(0), Float(0), Float(0.5f),
                                      hit.refs[0], hit.refs[1], hit.refs[2]});
  const int32_t badScene = p.Call(230, {Int(9), Float(0), Float(0), Float(0), Float(1), Float(0), Float(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t answer : {behind, pastRight, noModel, noMap, sky, noMove, badScene}) EXPECT_FALSE(p.BoolAt(answer));
  EXPECT_EQ(p.IntAt(pixel.first), 7);
  EXPECT_EQ(p.IntAt(pixel.first + 1), 7);
  // Five of the failing calls were given these same three variables, so a write by any one of them
  // would show here.
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p.FloatAt(hit.first + k), 9.0f);
}

}  // namespace torvin_picking_test
