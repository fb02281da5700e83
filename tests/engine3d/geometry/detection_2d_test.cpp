/*
 * Tests the detection object that answers height, move, path and pick queries for floors placed by
 * instances. Adding or moving an instance builds a map from the current lists and installs it
 * under a higher generation, and queries read the installed map. Removing an instance only changes
 * the lists, so its floor remains until a rebuild. Releasing an instance that has a worker posts
 * that rebuild, so a test waits for the worker to be idle before it looks at the result. Instances
 * are released before the worker stops and before the scene ends.
 */
#include <gtest/gtest.h>

#include "engine3d/geometry/camera.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/geometry/instance.h"
#include "foundation/thread/worker.h"
#include "tests/engine3d/geometry/floors.h"

namespace {

using namespace engine3d::geometry;
using math3d::S3D;

// One floor model shared by the instances of a test; it covers 0..4 in X and Z, shifted by the
// instance's position.
struct SScene {
  C2DDetection detection;
  std::shared_ptr<floors::SFloorModel> floor = floors::MakeModel(floors::SFloor{});
  CInstance* Add(float x, float z)
  {
    // The instance is reference counted: the caller gets the reference and must Release it. It is
    // not yet listed in the detection; that takes AddInstance.
    auto* instance = new CInstance(&detection, nullptr);
    // Points at the inner model but shares ownership of the whole floor, which also holds the mesh
    // that the model refers to by pointer.
    instance->model = std::shared_ptr<const SModelMeshes>(floor, &floor->model);
    instance->position.Set({x, 0, z});
    return instance;
  }
};

TEST(Detection2D, QueriesBeforeAnyRebuild)
{
  C2DDetection detection;
  float y;
  EXPECT_FALSE(detection.GetHeight(1, 1, y));
  S3D end;
  // With no map installed the end point comes from the first point given, as its z of 3 shows, not
  // from the second.
  EXPECT_FALSE(detection.MovePoint(0.5f, {1, 2, 3}, {4, 5, 6}, end));
  EXPECT_FLOAT_EQ(end.z, 3.0f);
  CCamera camera;
  CProjection projection;
  projection.Set(1, 800, 600, 100, 60);
  EXPECT_FALSE(detection.FindPath({1, 0, 1}, {2, 0, 2}, camera, projection));
  EXPECT_TRUE(detection.GetPath().empty());
  S3D hit;
  EXPECT_FALSE(detection.CheckSegment({1, 1, 1}, {1, -1, 1}, math3d::SMatrix(), hit));
  std::vector<CLine> lines;
  EXPECT_TRUE(detection.GetDebugLines(lines));
  EXPECT_TRUE(lines.empty());
}

// The instance has no worker here, so the queries straight after SetPos show that the move has
// already been installed.
TEST(Detection2D, MovingAnInstanceRebuildsBeforeSetPosReturns)
{
  SScene scene;
  CInstance* instance = scene.Add(0, 0);
  ASSERT_TRUE(scene.detection.AddInstance(instance));
  float y;
  EXPECT_TRUE(scene.detection.GetHeight(1, 1, y));
  const uint64_t generation = scene.detection.InstalledGeneration();
  instance->SetPos(10, 2, 0);
  EXPECT_GT(scene.detection.InstalledGeneration(), generation);
  EXPECT_FALSE(scene.detection.GetHeight(1, 1, y));
  // The floor now spans 10..14 in X at height 2, so x = 1 has no ground and x = 11 does.
  ASSERT_TRUE(scene.detection.GetHeight(11, 1, y));
  EXPECT_FLOAT_EQ(y, 2.0f);
  // The same position again leaves the map alone.
  const uint64_t moved = scene.detection.InstalledGeneration();
  instance->SetPos(10, 2, 0);
  EXPECT_EQ(scene.detection.InstalledGeneration(), moved);
  instance->Release();
}

TEST(Detection2D, ReleasingTheModelLeavesTheOldMapUntilTheRebuildRuns)
{
  SScene scene;
  thread::CWorkerThreadManager worker;
  ASSERT_TRUE(worker.Start());
  CInstance* a = scene.Add(0, 0);
  CInstance* b = scene.Add(5, 0);
  // With a worker set, releasing an instance posts the rebuild instead of leaving it to the
  // caller.
  a->worker = b->worker = &worker;
  ASSERT_TRUE(scene.detection.AddInstance(a));
  ASSERT_TRUE(scene.detection.AddInstance(b));
  float y;
  EXPECT_TRUE(scene.detection.GetHeight(6, 1, y));
  b->Release();  // its model goes; a rebuild is posted to the worker
  // The rebuild runs on another thread; without the wait the next query could still find b's floor
  // at 5..9.
  worker.WaitUntilIdle();
  EXPECT_FALSE(scene.detection.GetHeight(6, 1, y));
  EXPECT_TRUE(scene.detection.GetHeight(1, 1, y));
  // Without the rebuild the old map would stay: removal alone changes nothing.
  scene.detection.RemoveInstance(a);
  EXPECT_TRUE(scene.detection.GetHeight(1, 1, y));
  // Builds from the lists on this thread and installs the result, which is now an empty map.
  scene.detection.RebuildMap();
  EXPECT_FALSE(scene.detection.GetHeight(1, 1, y));
  std::vector<CLine> lines;
  EXPECT_TRUE(scene.detection.GetDebugLines(lines));
  EXPECT_TRUE(lines.empty());
  a->model.reset();
  a->Release();
  worker.Stop();
}

TEST(Detection2D, AnOlderRebuildNeverReplacesANewerOne)
{
  SScene scene;
  CInstance* instance = scene.Add(0, 0);
  ASSERT_TRUE(scene.detection.AddInstance(instance));
  // Two rebuilds that finish out of order: the one built from the newer lists stays.
  C2DDetection::SBuiltMap older = scene.detection.BuildMap();
  // Changing the position after the older map was built makes the two maps tell themselves apart:
  // floor at 0..4 against 20..24.
  instance->position.Set({20, 0, 0});
  ASSERT_TRUE(scene.detection.AddInstance(instance));  // builds and installs a newer map
  float y;
  ASSERT_TRUE(scene.detection.GetHeight(21, 1, y));
  EXPECT_FALSE(scene.detection.InstallMap(std::move(older)));
  EXPECT_TRUE(scene.detection.GetHeight(21, 1, y));
  EXPECT_FALSE(scene.detection.GetHeight(1, 1, y));
  // Both are built from the same lists, so it is the order of building and not the content that
  // decides: once the second is in, the first is refused.
  C2DDetection::SBuiltMap first = scene.detection.BuildMap();
  C2DDetection::SBuiltMap second = scene.detection.BuildMap();
  EXPECT_TRUE(scene.detection.InstallMap(std::move(second)));
  EXPECT_FALSE(scene.detection.InstallMap(std::move(first)));
  instance->Release();
}

TEST(Detection2D, AFailedListKeepsThePreviousOne)
{
  SScene scene;
  CInstance* instance = scene.Add(0, 0);
  ASSERT_TRUE(scene.detection.AddInstance(instance));
  auto broken = std::make_shared<floors::SFloorModel>(*scene.floor);
  // The copied list still points at the mesh of the original floor; without this the bad face
  // below would never be seen.
  broken->model.meshes = {&broken->mesh};
  // One index past the vertices is enough to make the whole list fail.
  broken->mesh.faces.push_back({0, 1, 99999});
  instance->model = std::shared_ptr<const SModelMeshes>(broken, &broken->model);
  std::string reported;
  instance->reportError = [&](const std::string& text) { reported = text; };
  instance->SetPos(30, 0, 0);
  EXPECT_EQ(reported, CInstance::kMoveDetectionError);
  // The position changes although the detection could not follow; the old floor at 0..4 goes on
  // answering.
  EXPECT_FLOAT_EQ(instance->GetPos().x, 30.0f);
  float y;
  EXPECT_TRUE(scene.detection.GetHeight(1, 1, y));
  instance->model.reset();
  instance->Release();
}

}  // namespace

namespace {

TEST(Detection2D, QueriesAndMovesWhileTheWorkerRebuilds)
{
  // Moves rebuild on this thread while the worker runs posted rebuilds of its own; queries
  // never see a half-built map, and once the worker is idle the map is the last position's.
  SScene scene;
  thread::CWorkerThreadManager worker;
  ASSERT_TRUE(worker.Start());
  CInstance* instance = scene.Add(0, 0);
  instance->worker = &worker;
  ASSERT_TRUE(scene.detection.AddInstance(instance));
  float y;
  // The positions are 10 apart and a floor is 4 wide, so two different positions never overlap.
  // Using i as the height as well exposes a stale map when a position comes round again, as i = 1
  // and i = 8 do.
  for (int i = 1; i <= 200; ++i) {
    scene.detection.PostRebuild(worker);
    instance->SetPos(float(i % 7) * 10.0f, float(i), 0);
    // Holds only if SetPos has installed its map before returning and a posted rebuild that began
    // earlier cannot replace it.
    ASSERT_TRUE(scene.detection.GetHeight(float(i % 7) * 10.0f + 1.0f, 1, y));
    EXPECT_FLOAT_EQ(y, float(i));
  }
  worker.WaitUntilIdle();
  // 200 % 7 = 4, so the last floor starts at x = 40 and is asked at 41.
  ASSERT_TRUE(scene.detection.GetHeight(float(200 % 7) * 10.0f + 1.0f, 1, y));
  EXPECT_FLOAT_EQ(y, 200.0f);
  // Released while the worker still runs, since the release may post one more rebuild to it.
  instance->Release();
  worker.Stop();
}

}  // namespace
