// The scene state functions (234-245) run from programs: the light parameters' index rule
// and defaults, asynchronous loading handed to the instances only on a change, suspend and
// resume (refused while loading), the colour histogram handed over from the view and the
// instance count with free numbers.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine3d/library/torvin_fixture.h"

namespace torvin_state_test {

using torvin_test::CTorvinRig;
using torvin_test::Float;
using torvin_test::Int;
using torvin_test::TorvinProgram;

// A view whose frame has colour counts 3 for value 0x10 and 9 for value 0xF0.
class CCountingView final : public engine3d::renderer::ISceneView {
public:
  bool Build(uint32_t) override { return true; }
  bool Draw() override { return true; }
  bool IsLoading() override { return false; }
  void SetThreadLoading(bool) override {}
  void MarkRestored() override {}
  bool CountRenderedColours(std::array<uint32_t, 256>& counters) override
  {
    // The array belongs to the caller and may hold old counts, so all 256 entries are cleared
    // before the two are set.
    counters.fill(0);
    counters[0x10] = 3;
    counters[0xF0] = 9;
    return true;
  }
};

// Gives the scene's engine by reference, so a test can set or check its state between programs
// without a library call. As the plug-in pointer is not checked, s must be a scene of this rig.
engine3d::renderer::CCassorEngine& EngineOf(CTorvinRig& rig, int32_t s)
{
  return rig.plugins.GetPlugin(s)->renderer->Engine();
}

TEST(TorvinSceneState, LightParametersByIndex)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  // The indices run from 0 to 40. 41 and -1 are the nearest ones outside, and 40 is written
  // further down to show that the last one works.
  const int32_t past = p.Call(236, {Int(s), Int(41), Float(1)});
  const int32_t negative = p.Call(236, {Int(s), Int(-1), Float(1)});
  const int32_t readPast = p.Call(237, {Int(s), Int(41)});
  const int32_t set = p.Call(236, {Int(s), Int(23), Float(5)});
  const int32_t changed = p.Call(237, {Int(s), Int(23)});
  p.Call(236, {Int(s), Int(40), Float(-2)});
  const int32_t last = p.Call(237, {Int(s), Int(40)});
  // The reset comes after index 23 was changed to 5 and read, so the next read shows the default
  // of 140 coming back.
  const int32_t reset = p.Call(235, {Int(s)});
  const int32_t back = p.Call(237, {Int(s), Int(23)});
  const int32_t bad = p.Call(235, {Int(3)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(past));
  EXPECT_FALSE(p.BoolAt(negative));
  // A read outside the range gives 0, which a program cannot tell from a parameter that really is
  // 0.
  EXPECT_FLOAT_EQ(p.FloatAt(readPast), 0.0f);
  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_FLOAT_EQ(p.FloatAt(changed), 5.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(last), -2.0f);
  EXPECT_TRUE(p.BoolAt(reset));
  EXPECT_FLOAT_EQ(p.FloatAt(back), 140.0f);
  EXPECT_FALSE(p.BoolAt(bad));
}

TEST(TorvinSceneState, SuspendResumeAndLoading)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene(1);
  TorvinProgram p;
  // Resuming a scene that was never suspended succeeds and changes nothing.
  const int32_t resumeFirst = p.Call(243, {Int(s)});
  const int32_t suspend1 = p.Call(241, {Int(s)});
  // Suspending is a state and not a count: the second suspend also answers true, and the single
  // resume below is enough to end both.
  const int32_t suspend2 = p.Call(241, {Int(s)});
  const int32_t suspended = p.Call(242, {Int(s)});
  const int32_t resume = p.Call(243, {Int(s)});
  const int32_t after = p.Call(242, {Int(s)});
  const int32_t loading = p.Call(234, {Int(s)});
  const int32_t caches = p.Call(240, {Int(s)});
  const int32_t badCaches = p.Call(240, {Int(1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t answer : {resumeFirst, suspend1, suspend2, suspended, resume, caches}) EXPECT_TRUE(p.BoolAt(answer));
  for (int32_t answer : {after, loading, badCaches}) EXPECT_FALSE(p.BoolAt(answer));
  EXPECT_TRUE(rig.errors.empty());

  // A load still pending: both refuse, with their messages.
  rig.Instance(s, 0).polyDataPending = 1;
  // The pending load is set from the test and not by a library call, so it takes a second program,
  // run after the mark was made.
  TorvinProgram q;
  const int32_t busy = q.Call(234, {Int(s)});
  const int32_t refusedSuspend = q.Call(241, {Int(s)});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  EXPECT_TRUE(q.BoolAt(busy));
  EXPECT_FALSE(q.BoolAt(refusedSuspend));
  EXPECT_FALSE(EngineOf(rig, s).IsSuspended());
  // Asking with 234 whether a load is running reports nothing, so the one message comes from the
  // refused suspend.
  ASSERT_EQ(rig.errors.size(), 1u);
  EXPECT_EQ(rig.errors[0], "スレッドローディング中はサスペンドできません");
  rig.Instance(s, 0).polyDataPending = 0;
}

TEST(TorvinSceneState, AsyncLoadReachesTheInstancesOnlyOnAChange)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene(2);
  // The engine is switched on directly so that call 238 with false is a real change. Without this
  // the engine might already hold false and nothing would be handed on.
  EngineOf(rig, s).SetThreadLoading(true);
  TorvinProgram p;
  const int32_t before = p.Call(239, {Int(s)});
  const int32_t off = p.Call(238, {Int(s), torvin_test::Bool(false)});
  const int32_t now = p.Call(239, {Int(s)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(before));
  EXPECT_TRUE(p.BoolAt(off));
  EXPECT_FALSE(p.BoolAt(now));
  // The change must arrive in both the instance and the scene's instance list.
  EXPECT_EQ(rig.Instance(s, 0).asyncLoad, 0);
  EXPECT_FALSE(rig.List(s).IsAsyncLoad());

  // Instance 1 is made to differ by hand. If the second call handed its false on again, the 1
  // would turn into 0.
  rig.Instance(s, 1).asyncLoad = 1;  // the same value again changes no instance
  TorvinProgram q;
  q.Call(238, {Int(s), torvin_test::Bool(false)});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(q.Run(run2));
  EXPECT_EQ(rig.Instance(s, 1).asyncLoad, 1);
}

TEST(TorvinSceneState, InstanceCountKeepsFreeNumbers)
{
  CTorvinRig rig;
  const int32_t s = rig.Scene();
  TorvinProgram p;
  const int32_t empty = p.Call(245, {Int(s)});
  for (int i = 0; i < 3; ++i) p.Call(4, {Int(s)});
  // Releasing number 1 leaves a gap between 0 and 2. Call 245 counts the numbers including the
  // gap, so the answer stays 3, and a program looping up to it still reaches instance 2.
  p.Call(5, {Int(s), Int(1)});
  const int32_t count = p.Call(245, {Int(s)});
  const int32_t bad = p.Call(245, {Int(-1)});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(empty), 0);
  EXPECT_EQ(p.IntAt(count), 3);
  // A bad scene answers 0, the same as a scene without instances.
  EXPECT_EQ(p.IntAt(bad), 0);
}

TEST(TorvinSceneState, HistogramComesFromTheViewIntoTheProgramsArray)
{
  CTorvinRig rig;
  // The maker replaces the real view with the counting one, whatever the model or flag passed in,
  // so the histogram has known values.
  rig.owner->SetViewMaker([](engine3d::renderer::CCassorModel&, bool) {
    return std::make_unique<CCountingView>();
  });
  const int32_t s = rig.Scene();
  TorvinProgram p;
  const std::string counts = p.Array("int");
  const int32_t array = p.LastGlobal();
  // Without a view (draw mode 0) the array is sized all the same.
  const int32_t noView = p.Call(244, {Int(s), counts});
  // CopyArray copies the array as it is at this point of the program. The first place holds the
  // length and the elements follow, so asking for 0 elements still gives the length.
  const std::vector<int32_t> sized = p.CopyArray(array, 0);
  p.Call(190, {Int(s), Int(1)});
  const int32_t drawn = p.Call(244, {Int(s), counts});
  // The copy is made before the suspended call, so nothing that call does to the array can reach
  // the values checked below.
  const std::vector<int32_t> copy = p.CopyArray(array, 256);
  p.Call(241, {Int(s)});
  const int32_t whileSuspended = p.Call(244, {Int(s), counts});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(noView));
  EXPECT_EQ(p.IntAt(sized[0]), 256);
  // The run stops here if the count failed, because the array's contents would then mean nothing.
  ASSERT_TRUE(p.BoolAt(drawn));
  EXPECT_EQ(p.IntAt(copy[0]), 256);
  int32_t total = 0;
  // Element v is at place v + 1, behind the length. A total of 12 = 3 + 9 shows that the other
  // entries came over as 0.
  for (int v = 0; v < 256; ++v) total += p.IntAt(copy[size_t(v) + 1]);
  EXPECT_EQ(total, 12);
  EXPECT_EQ(p.IntAt(copy[0x10 + 1]), 3);
  EXPECT_EQ(p.IntAt(copy[0xF0 + 1]), 9);
  EXPECT_FALSE(p.BoolAt(whileSuspended));
}

}  // namespace torvin_state_test
