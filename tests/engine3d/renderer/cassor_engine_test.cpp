/*
 * Drives a CCassorEngine through its frame steps, suspend and resume, and saved state, over a fake
 * owner and a clock the tests set by hand. BuildModel turns the clock reading into elapsed
 * milliseconds for the instances, while BuildView and DrawView work on a view that is there when a
 * draw mode is set and the engine is not suspended. The fake owner records what reaches it:
 * updates, view builds and draws, and the messages shown. Init has to come first, since it
 * supplies the clock. The state tests save a record, alter or shorten its bytes, load it and
 * compare what a further save gives.
 */
#include "engine3d/renderer/cassor_engine.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine3d/renderer/engine_state_versions.h"
#include "scene_fakes.h"

namespace engine3d::renderer {
namespace {

using fakes::CFakeClock;
using fakes::CFakeOwner;

// Holds one initialised engine with its fakes. The owner is declared before the engine because the
// engine is constructed from it and must be destroyed first.
class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(engine.Init(nullptr, &clock)); }

  std::vector<uint8_t> Saved()
  {
    fileimage::CFileImageMaker out;
    // A non-fatal check, because the ASSERT macros of the test library cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(engine.SaveState(out));
    return out.GetBytes();
  }

  CFakeOwner owner;
  CFakeClock clock;
  CCassorEngine engine{owner};
};

TEST_F(EngineTest, FrameClockStaysWithinOneToHundredMilliseconds)
{
  struct SStep {
    unsigned clock;
    uint32_t elapsed;
  };
  // First frame, a normal step, an unchanged clock, a jump of 5 s, a clock that went back,
  // exactly 100 and 101.
  const SStep steps[] = {{1000, 1},   {1016, 16},  {1016, 1},   {6016, 100},
                         {6000, 100}, {6100, 100}, {6201, 100}, {6202, 1}};
  for (const SStep& step : steps) {
    clock.now = step.clock;
    ASSERT_TRUE(engine.BuildModel());
    EXPECT_EQ(owner.instances->updates.back(), step.elapsed) << "clock " << step.clock;
  }
  // The time factor multiplies what flagged instances get.
  engine.Timer().timeFactor = 3;
  // The previous reading was 6202, so 10 ms have passed and the factor 3 makes them 30.
  clock.now = 6212;
  ASSERT_TRUE(engine.BuildModel());
  EXPECT_EQ(owner.instances->updates.back(), 30u);
}

TEST_F(EngineTest, FirstFrameAfterResumeAndLoadIsOneMillisecond)
{
  clock.now = 500;
  engine.BuildModel();
  ASSERT_TRUE(engine.Suspend());
  ASSERT_TRUE(engine.Resume());
  // 400 ms after the last frame. Had the old base survived the suspend, the step would be 100, the
  // upper limit; 1 shows that the clock starts afresh.
  clock.now = 900;
  engine.BuildModel();
  EXPECT_EQ(owner.instances->updates.back(), 1u);

  const std::vector<uint8_t> record = Saved();
  fileimage::CFileImageAnalyser in(record.data(), record.size());
  ASSERT_TRUE(engine.LoadState(in));
  // The same check for a load: 600 ms have passed since the last frame, yet the step is 1.
  clock.now = 1500;
  engine.BuildModel();
  EXPECT_EQ(owner.instances->updates.back(), 1u);
}

TEST_F(EngineTest, FrameStepsQueueTheirMessages)
{
  // A failed model step shows its message in one box.
  owner.instances->updateResult = false;
  EXPECT_FALSE(engine.BuildModel());
  ASSERT_EQ(owner.shown.size(), 1u);
  EXPECT_EQ(owner.shown[0], "モデルのビルドに失敗しました");
  EXPECT_FALSE(owner.queueing);

  // A successful view build leaves what was queued queued; a failed one shows it with
  // its own message.
  ASSERT_TRUE(engine.SetDrawMode(1));
  owner.queued.push_back("earlier");
  EXPECT_TRUE(engine.BuildView());
  EXPECT_EQ(owner.queued.size(), 1u);
  EXPECT_FALSE(owner.queueing);

  owner.viewBuilds = false;
  ASSERT_TRUE(engine.SetDrawMode(0));
  ASSERT_TRUE(engine.SetDrawMode(2));
  EXPECT_FALSE(engine.BuildView());
  EXPECT_TRUE(owner.queued.empty());
  // The message that was waiting comes first, then the one of the failed step, joined by a line
  // break into one text, and the queue is empty afterwards.
  EXPECT_EQ(owner.shown.back(), "earlier\nビューのビルドに失敗しました");
}

TEST_F(EngineTest, FailedDrawStopsDrawingForGood)
{
  owner.viewDraws = false;
  ASSERT_TRUE(engine.SetDrawMode(1));
  EXPECT_FALSE(engine.DrawView());
  EXPECT_EQ(owner.shown.back(), "ビューの描画に失敗しました");
  EXPECT_FALSE(engine.IsDrawingEnabled());
  // With drawing switched off the call succeeds without reaching the view, so the draw count stays
  // at 1 and a broken view does not fail again each frame.
  EXPECT_TRUE(engine.DrawView());
  EXPECT_EQ(owner.views.draws, 1);
}

// The plugin has an engine of its own over the same fake owner. The engine of the fixture gets no
// draw mode here, so the builds and draws counted are those of the plugin.
TEST_F(EngineTest, PluginBuildsOnlyWithADrawMode)
{
  CPlugin plugin(owner);
  ASSERT_TRUE(plugin.Engine().Init(nullptr, &clock));
  EXPECT_TRUE(plugin.Build());
  EXPECT_TRUE(owner.views.builds.empty());
  plugin.Engine().SetDrawMode(1);
  EXPECT_TRUE(plugin.Build());
  EXPECT_TRUE(plugin.Draw());
  EXPECT_EQ(owner.views.builds.size(), 1u);
  EXPECT_EQ(owner.views.draws, 1);
}

TEST_F(EngineTest, SuspendAndResumeRefuseWhileLoading)
{
  ASSERT_TRUE(engine.SetDrawMode(1));
  owner.instances->loading = true;
  EXPECT_FALSE(engine.Suspend());
  EXPECT_EQ(owner.shown.back(), "スレッドローディング中はサスペンドできません");
  // A refused suspend leaves the view in place.
  EXPECT_NE(engine.View(), nullptr);

  owner.instances->loading = false;
  ASSERT_TRUE(engine.Suspend());
  EXPECT_EQ(engine.View(), nullptr);
  // Suspending twice is harmless, and the frame steps succeed while there is no view, so a caller
  // need not test for suspension before each frame.
  EXPECT_TRUE(engine.Suspend());
  EXPECT_TRUE(engine.BuildView());
  EXPECT_TRUE(engine.DrawView());

  owner.instances->loading = true;
  EXPECT_FALSE(engine.Resume());
  EXPECT_EQ(owner.shown.back(), "スレッドローディング中はレジュームできません");
  owner.instances->loading = false;
  owner.viewMakes = false;
  EXPECT_FALSE(engine.Resume());
  EXPECT_EQ(owner.shown.back(), "レジュームでのDirect3Dオブジェクト作成に失敗しました");
  // A resume that fails to make the view leaves the engine suspended, so the same call can be
  // tried again once the cause is gone.
  EXPECT_TRUE(engine.IsSuspended());
  owner.viewMakes = true;
  EXPECT_TRUE(engine.Resume());
  EXPECT_NE(engine.View(), nullptr);
}

TEST_F(EngineTest, DrawModeWhileSuspendedIsOnlyStored)
{
  ASSERT_TRUE(engine.SetDrawMode(1));
  ASSERT_TRUE(engine.Suspend());
  // The count of views made so far is compared twice: changing the mode while suspended must make
  // none, and neither must the resume, because the stored mode is now 0.
  const int made = owner.views.made;
  EXPECT_TRUE(engine.SetDrawMode(0));
  EXPECT_EQ(engine.Model().Settings().drawMode, 0);
  EXPECT_EQ(owner.views.made, made);
  ASSERT_TRUE(engine.Resume());
  EXPECT_EQ(engine.View(), nullptr);
  EXPECT_EQ(owner.views.made, made);
}

TEST_F(EngineTest, ThreadLoadingReachesInstancesAndView)
{
  // A draw mode is needed first, so that there is a view for the switch to reach.
  ASSERT_TRUE(engine.SetDrawMode(1));
  engine.SetThreadLoading(false);
  EXPECT_FALSE(owner.instances->threadLoading);
  EXPECT_FALSE(owner.views.threadLoading);
  EXPECT_FALSE(engine.Model().GetThreadLoading());
}

// Every field away from its default, so that a field written or read in the wrong place
// shows in the round trip.
void SetEveryField(CCassorEngine& engine, CFakeOwner& owner)
{
  SSceneSettings& s = engine.Model().Settings();
  s.camera = {{1.5f, -2.0f, 3.25f}, 12.0f, 345.0f};
  s.depthOfField = true;
  s.depthOfFieldValues = {4, 5, 6};
  s.shadowMode = 2;
  s.shadowFitting = 1;
  s.vectorA = {7, 8, 9};
  s.lightDirection = {0.5f, -0.5f, 0.25f};
  s.vectorB = {10, 11, 12};
  s.vectorC = {13, 14, 15};
  s.sceneValue1 = 16;
  s.shadowBias = 0.01f;
  s.shadowMapLevel = 3;
  // The three lists differ in content and two of them in length, so a list read in place of its
  // neighbour shows up in the comparison.
  s.splitValues1 = {1, 2, 3};
  s.splitValues2 = {4, 5, 6, 7, 8};
  s.splitBounds = {0.0f, 0.5f, 1.0f};
  s.renderValue0 = 0.75f;
  s.fogMode = 2;
  for (int i = 1; i <= 13; ++i) s.renderValues[i] = static_cast<float>(i) * 1.5f;
  engine.Model().SetProjection(2.0f, 640, 480, 500.0f, 60.0f);
  s.viewport = {10, 20, 630, 470};
  s.effectSwitches = {{0, 1}, {1, 0}, {2, 1}, {7, 9}};
  for (int i = 1; i <= 11; ++i) s.renderOptions[i] = i * 3;
  s.textureFilterLevel = 4;
  s.aoValues = {0.1f, 0.2f, 0.3f, 1, 2, 3, 4, 5, 6};
  s.vectorE = {9, 8};
  owner.instances->count = 42;
  owner.lights->value = 3.5f;
  // The draw mode goes through the engine rather than straight into the settings, so a view is
  // made as well.
  engine.SetDrawMode(2);
}

TEST_F(EngineTest, StateRecordRoundTripsByteForByte)
{
  SetEveryField(engine, owner);
  const std::vector<uint8_t> record = Saved();
  ASSERT_EQ(record[0], kEngineStateVersion);

  CFakeOwner otherOwner;
  CCassorEngine other(otherOwner);
  ASSERT_TRUE(other.Init(nullptr, &clock));
  fileimage::CFileImageAnalyser in(record.data(), record.size());
  ASSERT_TRUE(other.LoadState(in));
  // The load must use up the whole record; bytes left over would mean that reader and writer
  // disagree about the layout.
  EXPECT_TRUE(in.IsEnd());
  fileimage::CFileImageMaker again;
  ASSERT_TRUE(other.SaveState(again));
  EXPECT_EQ(again.GetBytes(), record);
  EXPECT_EQ(otherOwner.instances->count, 42);
  EXPECT_EQ(otherOwner.lights->value, 3.5f);
  EXPECT_EQ(other.Model().Settings().projection.matrix.m[0][0], engine.Model().Settings().projection.matrix.m[0][0]);
  // Draw mode 2 and not suspended: a view, built once, marked restored, thread loading
  // off while it was made and back on afterwards.
  EXPECT_NE(other.View(), nullptr);
  EXPECT_FALSE(otherOwner.views.threadLoading);
  EXPECT_EQ(otherOwner.views.builds.size(), 1u);
  EXPECT_EQ(otherOwner.views.restored, 1);
  EXPECT_TRUE(other.GetThreadLoading());
}

TEST_F(EngineTest, LoadWrapsAnglesIntoOneTurn)
{
  engine.Model().Settings().camera.yaw = -30.0f;
  // 725 is two full turns and 5 degrees, and -30 is 330.
  engine.Model().Settings().camera.pitch = 725.0f;
  std::vector<uint8_t> record = Saved();
  // Angles far beyond one turn come back inside it too (and promptly).
  for (float huge : {3.0e30f, -1.0e-7f}) {
    fileimage::CFileImageAnalyser in(record.data(), record.size());
    ASSERT_TRUE(engine.LoadState(in));
    EXPECT_FLOAT_EQ(engine.Model().Settings().camera.yaw, 330.0f);
    EXPECT_FLOAT_EQ(engine.Model().Settings().camera.pitch, 5.0f);
    // Yaw stands after the version, the instance section (tag and count) and the position.
    std::memcpy(record.data() + 4 + 8 + 12, &huge, 4);
    fileimage::CFileImageAnalyser in2(record.data(), record.size());
    ASSERT_TRUE(engine.LoadState(in2));
    const float yaw = engine.Model().Settings().camera.yaw;
    EXPECT_GE(yaw, 0.0f);
    EXPECT_LT(yaw, 360.0f);
    const float minus30 = -30.0f;
    // Puts -30 back, because the next pass starts by expecting 330 again.
    std::memcpy(record.data() + 4 + 8 + 12, &minus30, 4);
  }
}

TEST_F(EngineTest, FailedLoadLeavesTheSceneAsItWas)
{
  SetEveryField(engine, owner);
  const std::vector<uint8_t> record = Saved();
  CFakeOwner otherOwner;
  CCassorEngine other(otherOwner);
  ASSERT_TRUE(other.Init(nullptr, &clock));
  const std::vector<uint8_t> before = [&] {
    fileimage::CFileImageMaker out;
    other.SaveState(out);
    return out.GetBytes();
  }();
  // Every short record fails and changes nothing.
  for (size_t size = 0; size < record.size(); ++size) {
    fileimage::CFileImageAnalyser in(record.data(), size);
    ASSERT_FALSE(other.LoadState(in)) << size;
    fileimage::CFileImageMaker out;
    other.SaveState(out);
    ASSERT_EQ(out.GetBytes(), before) << "after a record cut at " << size;
  }
  EXPECT_EQ(other.View(), nullptr);
}

TEST_F(EngineTest, LoadRefusesAnotherVersionAndHugeCounts)
{
  std::vector<uint8_t> record = Saved();
  record[0] = 1;
  fileimage::CFileImageAnalyser in(record.data(), record.size());
  EXPECT_FALSE(engine.LoadState(in));
  // The refusal comes straight after the four version bytes; nothing more is read.
  EXPECT_EQ(in.GetRemaining(), record.size() - 4);
  record[0] = 0;

  // The first per-split count: after version, instances, camera (20), the flag, three
  // values, two modes, four vectors (48), two values and the size level.
  const size_t countAt = 4 + 8 + 20 + 1 + 12 + 8 + 48 + 8 + 4;
  uint32_t count = 0;
  std::memcpy(&count, record.data() + countAt, 4);
  ASSERT_EQ(count, 4u);
  // With elements of four bytes, 0x80000004 times 4 wraps in 32 bits to 16, the size of the four
  // real elements, so a check on the wrapped product would let it pass. 0x10000000 does not wrap
  // but asks for 1 GiB, far more than the record holds.
  for (uint32_t bad : {0x80000004u, 0x10000000u}) {
    std::memcpy(record.data() + countAt, &bad, 4);
    fileimage::CFileImageAnalyser badIn(record.data(), record.size());
    EXPECT_FALSE(engine.LoadState(badIn)) << bad;
  }
}

TEST_F(EngineTest, LoadOfASuspendedSceneMakesNoView)
{
  engine.SetDrawMode(1);
  ASSERT_TRUE(engine.Suspend());
  const std::vector<uint8_t> record = Saved();
  // The suspended flag is the last byte of the record.
  EXPECT_EQ(record.back(), 1);
  // Resuming first gives the engine a view again, so the load has one to take away.
  ASSERT_TRUE(engine.Resume());
  ASSERT_NE(engine.View(), nullptr);
  fileimage::CFileImageAnalyser in(record.data(), record.size());
  ASSERT_TRUE(engine.LoadState(in));
  EXPECT_TRUE(engine.IsSuspended());
  EXPECT_EQ(engine.View(), nullptr);
}

}  // namespace
}  // namespace engine3d::renderer
