// The load protocol of an instance's resources on the shared worker and inline: pending
// flags set while a job is queued or running and cleared by every job, failed or not; the
// entry thread waiting for the worker before replacing pending data. Run under
// ThreadSanitizer too (scripts/tsan-tests).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine3d/core/instance_loading.h"
#include "foundation/thread/worker.h"
#include "tests/engine3d/core/instances/instance_fakes.h"

namespace {

using engine3d::core::CInstanceLoader;
using engine3d_instances_test::CFakeJobs;
using engine3d_instances_test::CInstance;

// Runs resource loads of one instance against fake jobs whose gate a test can hold shut, so the
// state during a load can be examined. A test calls Hold, starts a load from its own thread, waits
// in WaitForGate until the worker has reached the gate, checks the flags, then calls Open and lets
// the worker run idle. With asyncLoad at 0 the same loads run on the calling thread and their
// result comes back directly. The rig's destructor opens the gate first, because releasing an
// instance waits for its pending job and a shut gate would hang it.
struct CLoadRig {
  CLoadRig()
  {
    worker.Start();
    instance = new CInstance(nullptr, &worker);
  }
  ~CLoadRig()
  {
    jobs.Open();
    instance->Release();
    worker.Stop();
  }
  // Polls about once a millisecond, up to 5000 times, so a job that never arrives fails the test
  // instead of hanging it. The ASSERT leaves only this helper; the calling test carries on.
  void WaitForGate(int jobsAtGate)
  {
    for (int i = 0; i < 5000 && jobs.waiting.load() < jobsAtGate; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(jobs.waiting.load(), jobsAtGate);
  }

  // Declared before the loader, which is built from jobs.
  thread::CWorkerThreadManager worker;
  CFakeJobs jobs;
  CInstanceLoader loader{jobs};
  // Released by hand in the destructor; a test that releases it earlier must put a new instance
  // here.
  CInstance* instance = nullptr;
};

// Each load, posted, with the flag it sets.
struct SLoadCase {
  const char* what;
  int type;
  // A pointer to member, so one test body can read whichever flag the case is about.
  uint8_t CInstance::*flag;
  bool (*start)(CInstanceLoader&, CInstance&);
};

// The lambdas capture nothing, which lets them convert to the plain function pointer in start.
const SLoadCase kLoads[] = {
    {"model", CInstance::kPolygon, &CInstance::polyDataPending,
     [](CInstanceLoader& l, CInstance& i) { return l.LoadByName(i, "m"); }},
    {"motion", CInstance::kMotion, &CInstance::motionPending,
     [](CInstanceLoader& l, CInstance& i) { return l.LoadMotion(i, "walk"); }},
    {"next motion", CInstance::kMotion, &CInstance::nextMotionPending,
     [](CInstanceLoader& l, CInstance& i) { return l.LoadNextMotion(i, "run"); }},
    {"light", CInstance::kLight, &CInstance::lightParamsPending,
     [](CInstanceLoader& l, CInstance& i) { return l.LoadByName(i, "l.litp"); }},
    {"particle", CInstance::kParticle, &CInstance::particleEffectPending,
     [](CInstanceLoader& l, CInstance& i) { return l.LoadByName(i, "fx"); }},
};

TEST(InstanceLoading, EveryPostedJobClearsItsFlagWhenItEndsFailedOrNot)
{
  for (const auto& c : kLoads)
    for (bool succeed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (succeed ? " loaded" : " failed"));
      CLoadRig rig;
      rig.instance->type = c.type;
      // A motion is refused while the instance has no model name, so one is set directly, without
      // loading a model. The other cases must keep the name empty: loading the name already held
      // does nothing.
      if (c.flag == &CInstance::motionPending || c.flag == &CInstance::nextMotionPending) rig.instance->name = "m";
      rig.jobs.succeed = succeed;
      rig.jobs.Hold();
      // True even in the failing case, as the job's result is not known yet when the call returns.
      EXPECT_TRUE(c.start(rig.loader, *rig.instance));  // posted: true at once
      // From here the job is held at the gate, so the flag cannot be cleared between the two
      // checks below.
      rig.WaitForGate(1);
      EXPECT_TRUE(CInstanceLoader::IsPending((*rig.instance).*c.flag));
      EXPECT_TRUE(CInstanceLoader::IsLoading(*rig.instance));
      rig.jobs.Open();
      rig.worker.WaitUntilIdle();
      // Covers the flags together, so a job that cleared the wrong one would fail here as well.
      EXPECT_FALSE(CInstanceLoader::IsLoading(*rig.instance));
    }
}

TEST(InstanceLoading, InlineLoadsReturnTheJobsResultAndLeaveNoFlag)
{
  for (const auto& c : kLoads)
    for (bool succeed : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (succeed ? " loaded" : " failed"));
      CLoadRig rig;
      // Switches this instance to inline loading although the rig's worker is running.
      rig.instance->asyncLoad = 0;
      rig.instance->type = c.type;
      if (c.flag == &CInstance::motionPending || c.flag == &CInstance::nextMotionPending) rig.instance->name = "m";
      rig.jobs.succeed = succeed;
      // Unlike a posted load, a failure shows in the return value.
      EXPECT_EQ(c.start(rig.loader, *rig.instance), succeed);
      EXPECT_FALSE(CInstanceLoader::IsLoading(*rig.instance));
      EXPECT_EQ(rig.worker.GetQueuedCount(), 0u);
    }
}

TEST(InstanceLoading, ReplacingAPendingMotionWaitsForTheWorkerAndDropsTheFirst)
{
  CLoadRig rig;
  rig.instance->name = "m";
  rig.jobs.Hold();
  ASSERT_TRUE(rig.loader.LoadMotion(*rig.instance, "walk"));
  // Makes sure the first job is already running, not just queued, when it is replaced.
  rig.WaitForGate(1);
  // The gate opens a little later from another thread; the second load must wait for it.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rig.jobs.Open();
  });
  // Blocks this thread until the walk job ends, which is why the gate has to be opened from
  // another one.
  ASSERT_TRUE(rig.loader.LoadMotion(*rig.instance, "run"));
  opener.join();
  // The second load is itself only posted, so its result has to be waited for too.
  rig.worker.WaitUntilIdle();
  EXPECT_EQ(rig.jobs.motionLoads.load(), 2);
  EXPECT_EQ(rig.jobs.destroyed.load(), 1);  // the first job's motion, replaced
  EXPECT_NE(rig.instance->motion, nullptr);
  EXPECT_EQ(rig.instance->motionName, "run");
  EXPECT_FALSE(CInstanceLoader::IsLoading(*rig.instance));
}

TEST(InstanceLoading, ReleasingAnInstanceWithAQueuedJobWaitsForIt)
{
  CLoadRig rig;
  rig.instance->type = CInstance::kParticle;
  rig.jobs.Hold();
  ASSERT_TRUE(rig.loader.LoadByName(*rig.instance, "fx"));
  rig.WaitForGate(1);
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    rig.jobs.Open();
  });
  // The gate is still shut or just opening here, so the release can only finish once the opener
  // has let the job through.
  rig.instance->Release();  // its destructor waits for the pending effect job
  // Gives the rig's destructor a live instance to release.
  rig.instance = new CInstance(nullptr, &rig.worker);
  opener.join();
  // The effect the job delivered was destroyed along with the instance, not leaked.
  EXPECT_EQ(rig.jobs.destroyed.load(), 1);
}

TEST(InstanceLoading, TheCurrentNameIsNotLoadedAgainEvenAfterAFailure)
{
  CLoadRig rig;
  rig.instance->asyncLoad = 0;
  rig.instance->type = CInstance::kPolygon;
  rig.jobs.succeed = false;
  EXPECT_FALSE(rig.loader.LoadByName(*rig.instance, "m"));
  // The failed call kept "m" as the current name, so this one answers true without running a job
  // and the count stays at 1.
  EXPECT_TRUE(rig.loader.LoadByName(*rig.instance, "m"));
  EXPECT_EQ(rig.jobs.polygonLoads.load(), 1);
  EXPECT_FALSE(rig.loader.LoadByName(*rig.instance, "m2"));  // another name loads (and fails) again
  EXPECT_EQ(rig.jobs.polygonLoads.load(), 2);
}

TEST(InstanceLoading, AMotionWithoutAModelNameIsReportedAndRefused)
{
  CLoadRig rig;
  // The rig's instance has no name yet, which is what makes the loader refuse.
  EXPECT_FALSE(rig.loader.LoadMotion(*rig.instance, "walk"));
  EXPECT_FALSE(rig.loader.LoadNextMotion(*rig.instance, "run"));
  ASSERT_EQ(rig.jobs.errors.size(), 2u);
  EXPECT_NE(rig.jobs.errors[0].find("walk"), std::string::npos);
  EXPECT_NE(rig.jobs.errors[1].find("run"), std::string::npos);
  // The refusal comes before any job is run, so no flag is set either.
  EXPECT_EQ(rig.jobs.motionLoads.load(), 0);
  EXPECT_FALSE(CInstanceLoader::IsLoading(*rig.instance));
}

// The name "a\\b" stands for the file b.png in that folder, followed by b[1].png, b[2].png and so
// on. Counting stops at the first gap: with b.png and b[2].png only, the result is 1.
TEST(InstanceLoading, BillboardFramesAreCountedFromTheFilesThere)
{
  const struct {
    std::set<std::string> files;
    bool result;
    int frames;
  } cases[] = {
      {{}, false, 0},
      {{"a\\b\\b.png"}, true, 1},
      {{"a\\b\\b.png", "a\\b\\b[1].png", "a\\b\\b[2].png"}, true, 3},
      {{"a\\b\\b.png", "a\\b\\b[2].png"}, true, 1},
  };
  for (const auto& c : cases) {
    CLoadRig rig;
    rig.jobs.files = c.files;
    rig.instance->type = CInstance::kBillboard;
    // A stale count, so the empty case shows that 0 is really written.
    rig.instance->billboardFrameCount = 9;
    EXPECT_EQ(rig.loader.LoadByName(*rig.instance, "a\\b"), c.result);
    EXPECT_EQ(rig.instance->billboardFrameCount, c.frames);
  }
}

}  // namespace
