#include "foundation/common/ref_forms.h"
#include "foundation/thread/thread.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/event.h"
#include "foundation/thread/millisecond_clock.h"
#include "foundation/thread/process_wait.h"
#include "foundation/thread/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/process.h"

namespace {

// Records what happens to jobs, in order, from any thread.
struct Journal {
  std::mutex lock;
  std::vector<std::string> events;
  void Add(std::string e)
  {
    std::lock_guard guard(lock);
    events.push_back(std::move(e));
  }
  std::vector<std::string> Take()
  {
    std::lock_guard guard(lock);
    return events;
  }
};

class CRecordingJob : public common::CPlainRefCount<IWorkerThread> {
public:
  CRecordingJob(Journal& journal, std::string name, int delayMs = 0)
      : m_journal(journal), m_name(std::move(name)), m_delayMs(delayMs)
  {
  }
  void Run() override
  {
    if (m_delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
    m_journal.Add("run " + m_name);
  }

private:
  ~CRecordingJob() override { m_journal.Add("release " + m_name); }
  Journal& m_journal;
  std::string m_name;
  int m_delayMs;
};

}  // namespace

TEST(CriticalLock, UnlockThenDestructionLeavesOnce)
{
  thread::CCriticalSection section;
  {
    thread::CCriticalLock lock(section);
    thread::CCriticalLock again(section);  // re-entrant for the holder
    again.Unlock();
    EXPECT_FALSE(again.IsHeld());
    lock.Unlock();
  }
  // Left exactly as often as entered: another thread can take it now.
  bool taken = false;
  std::thread other([&] {
    taken = section.TryEnter();
    if (taken) section.Leave();
  });
  other.join();
  EXPECT_TRUE(taken);
}

TEST(CriticalObject, GuardsItsValueAcrossThreads)
{
  thread::CCriticalObject<int> total(0);
  thread::CRefCounter counter;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        thread::CCriticalLock lock(total.Section());
        ++total.Value();
        counter.AddRef();
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(total.Get(), 8000);
  EXPECT_EQ(counter.GetCount(), 8001);
}

// The light lock excludes: a plain (non-atomic) total added to by several threads under
// it comes out exact, and a try while it is held fails.
TEST(LightSection, ExcludesAcrossThreads)
{
  thread::CLightSection section;
  long total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::lock_guard lock(section);
        total += 1;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(total, 80000);
  section.lock();
  EXPECT_FALSE(section.try_lock());
  section.unlock();
  EXPECT_TRUE(section.try_lock());
  section.unlock();
}

TEST(Event, AutoResetAndFirstListedWins)
{
  thread::CEvent a, b;
  EXPECT_FALSE(a.Wait(0));  // closed
  a.Set();                  // ignored while closed
  ASSERT_TRUE(a.Create());
  ASSERT_TRUE(b.Create());
  EXPECT_FALSE(a.Wait(0));
  a.Set();
  EXPECT_TRUE(a.Wait(0));
  EXPECT_FALSE(a.Wait(0));  // the signal was consumed

  a.Set();
  b.Set();
  thread::CEvent* both[] = {&a, &b};
  EXPECT_EQ(thread::CEvent::WaitAny(both, 2, 0), 0);
  EXPECT_EQ(thread::CEvent::WaitAny(both, 2, 0), 1);
  EXPECT_EQ(thread::CEvent::WaitAny(both, 2, 10), -1);

  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    b.Set();
  });
  EXPECT_EQ(thread::CEvent::WaitAny(both, 2), 1);
  setter.join();
  ASSERT_TRUE(a.Create());  // re-creating starts non-signalled
  EXPECT_FALSE(a.Wait(0));
}

TEST(Thread, StartsJoinsAndRestarts)
{
  thread::CThread worker;
  EXPECT_FALSE(worker.IsRunning());
  std::atomic<int> runs{0};
  auto proc = [](void* arg) -> unsigned {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return static_cast<unsigned>(++*static_cast<std::atomic<int>*>(arg));
  };
  ASSERT_TRUE(worker.Start(proc, &runs));
  EXPECT_TRUE(worker.IsRunning());
  EXPECT_FALSE(worker.Wait(0));
  ASSERT_TRUE(worker.Start(proc, &runs));  // waits for the first run
  EXPECT_EQ(runs.load() >= 1, true);
  EXPECT_TRUE(worker.Wait());
  EXPECT_EQ(worker.GetExitCode(), 2u);
  EXPECT_EQ(runs.load(), 2);
}

// A procedure that asks its own thread (as a sound buffer's notify thread does) sees it
// running from its first instruction on.
TEST(Thread, RunsForItsOwnProcedure)
{
  struct Self {
    thread::CThread thread;
    std::atomic<bool> sawRunning{false};
  } self;
  auto proc = [](void* arg) -> unsigned {
    auto* s = static_cast<Self*>(arg);
    s->sawRunning = s->thread.IsRunning();
    return 0;
  };
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(self.thread.Start(proc, &self));
    self.thread.Join();
    EXPECT_TRUE(self.sawRunning.load()) << i;
  }
}

TEST(WorkerThreadManager, RunsJobsInPostingOrderEachReleasedAfterItRuns)
{
  Journal journal;
  thread::CWorkerThreadManager manager;
  ASSERT_TRUE(manager.Start());
  manager.Post(new CRecordingJob(journal, "a", 5));
  manager.Post(new CRecordingJob(journal, "b"));
  manager.Post(new CRecordingJob(journal, "c"));
  manager.WaitUntilIdle();
  EXPECT_EQ(journal.Take(),
            (std::vector<std::string>{"run a", "release a", "run b", "release b", "run c", "release c"}));
}

TEST(WorkerThreadManager, StopDrainsTheQueueFirst)
{
  Journal journal;
  thread::CWorkerThreadManager manager;
  ASSERT_TRUE(manager.Start());
  for (int i = 0; i < 5; ++i) manager.Post(new CRecordingJob(journal, std::to_string(i), 2));
  manager.Stop();
  EXPECT_FALSE(manager.IsRunning());
  EXPECT_EQ(journal.Take().size(), 10u);

  // Restartable after a stop.
  ASSERT_TRUE(manager.Start());
  manager.Post(new CRecordingJob(journal, "again"));
  manager.WaitUntilIdle();
  EXPECT_EQ(journal.Take().back(), "release again");
}

TEST(WorkerThreadManager, JobsPostedWhileStoppedWaitForStartOrAreReleasedByClear)
{
  Journal journal;
  {
    thread::CWorkerThreadManager manager;
    manager.Post(new CRecordingJob(journal, "early"));
    manager.WaitUntilIdle();  // no worker: returns instead of hanging
    EXPECT_EQ(manager.GetQueuedCount(), 1u);
    ASSERT_TRUE(manager.Start());
    manager.WaitUntilIdle();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"run early", "release early"}));

    manager.Stop();
    manager.Post(new CRecordingJob(journal, "x"));
    manager.Post(new CRecordingJob(journal, "y"));
    manager.Clear();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"run early", "release early", "release x", "release y"}));

    manager.Post(new CRecordingJob(journal, "left"));
  }  // the destructor clears
  EXPECT_EQ(journal.Take().back(), "release left");
}

// A worker owned by an object of static lifetime is stopped while the program exits, after
// statics made later than that object are gone; the events it waits on must still work.
TEST(WorkerThreadManagerDeathTest, AStaticWorkerStillRunningAtExitStops)
{
  EXPECT_EXIT(
      {
        static thread::CWorkerThreadManager manager;
        if (!manager.Start()) std::_Exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker is waiting
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(WorkerThreadManager, MemberFunctionJob)
{
  struct Target {
    int calls = 0;
    bool Load()
    {
      ++calls;
      return true;
    }
  } target;
  thread::CWorkerThreadManager manager;
  ASSERT_TRUE(manager.Start());
  manager.Post(new thread::CWorkerThread<Target, bool>(&target, &Target::Load));
  manager.WaitUntilIdle();
  EXPECT_EQ(target.calls, 1);
}

namespace {
uint64_t g_fakeNow = 0;
uint64_t FakeNow() { return g_fakeNow; }
}  // namespace

TEST(MonotonicTime, NeverGoesBackAndKeepsCountingPast32Bits)
{
  thread::SetMonotonicSourceForTesting(&FakeNow);
  g_fakeNow = 0xFFFFFF00ull;
  const uint32_t high = thread::GetMonotonicTime();
  EXPECT_EQ(high, 0xFFFFFF00u);
  g_fakeNow = 0x1000;  // the source dropped: hold the last value
  EXPECT_EQ(thread::GetMonotonicTime(), high);
  g_fakeNow = 0x100000010ull;  // past the 32-bit wrap: keeps counting
  EXPECT_EQ(thread::GetMonotonicTime(), 0x10u);
  EXPECT_EQ(static_cast<uint32_t>(thread::GetMonotonicTime() - high), 0x110u);
  EXPECT_EQ(thread::GetMonotonicTime64(), 0x100000010ull);
  thread::SetMonotonicSourceForTesting(nullptr);

  uint64_t last = thread::GetMonotonicTime64();
  for (int i = 0; i < 1000; ++i) {
    const uint64_t now = thread::GetMonotonicTime64();
    ASSERT_GE(now, last);
    last = now;
  }
  thread::SetMaxTimerResolution();
  EXPECT_TRUE(thread::IsMaxTimerResolutionSet());
}

TEST(ProcessWait, MissingProcessesCountAsEnded)
{
  EXPECT_TRUE(thread::WaitProcessExit(0));
  EXPECT_TRUE(thread::WaitProcessExit(0xFFFFFFFFu));  // never a process group
  EXPECT_TRUE(thread::WaitProcessExit(0x3FFFFFF0u));  // above any pid_max
  EXPECT_EQ(platform::system::QueryProcess(platform::system::CurrentProcessId()),
            platform::system::ProcessState::Running);
}

TEST(ProcessWait, ReturnsOnceARunningProcessEnds)
{
  const auto pidFile =
      std::filesystem::temp_directory_path() / ("core_wait_" + std::to_string(platform::system::CurrentProcessId()));
  // The background process outlives the shell that started it, so it is not our child.
  const std::string command = "sleep 0.3 & echo $! > '" + pidFile.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  uint32_t pid = 0;
  {
    std::ifstream in(pidFile);
    in >> pid;
  }
  std::filesystem::remove(pidFile);
  ASSERT_NE(pid, 0u);
  EXPECT_EQ(platform::system::QueryProcess(pid), platform::system::ProcessState::Running);
  // The wait polls about once a millisecond: a wait that missed the exit would pump far
  // more often than the 0.3 s the process lives.
  int pumps = 0;
  EXPECT_TRUE(thread::WaitProcessExit(pid, [&] { ++pumps; }));
  EXPECT_GT(pumps, 0);
  EXPECT_LT(pumps, 10000);
  EXPECT_EQ(platform::system::QueryProcess(pid), platform::system::ProcessState::Ended);
}
