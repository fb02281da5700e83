// A trace callback that watches only some code offsets: the halt loop then runs at full
// speed between them, yet the callback still sees every arrival at a watched offset, the
// program computes what it computes without a debugger, and a break there stops it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "contracts/machine/debug_faces.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/machine/machine.h"

using korv43vm::CHelvoVM;
using testsupport::fakes::MachineRunner;
namespace iid = korv43vm::iid;

namespace {

// A loop around a call of a function with a branch, so that the run meets the loop's
// fused steps (page reads with compares and jumps, increments with their jump back), an
// inline call and its return at many offsets.
constexpr int kRounds = 5000;
const char kLoopProgram[] = R"(
  global r: int
  global s: int
  function pick int(n: int)
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 3
    MOD
    JUMPZ @zero
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 2
    ADD
    RETURN
  zero:
    PUSH 1
    RETURN
  end
  function main int()
    local i: int
  loop:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH 5000
    LT
    JUMPZ @done
    PUSH_GLOBAL_PAGE
    PUSH s
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    CALLFUNC pick
    PLUSA
    POP
    PUSH_GLOBAL_PAGE
    PUSH r
    INC
    PUSH_LOCAL_PAGE
    PUSH i
    INC
    JUMP @loop
  done:
    PUSH 0
    RETURN
  end
)";

int FilterProgramFunctions(const std::string& listing)
{
  MachineRunner probe;
  probe.SetProgram(listing);
  return probe.Init() ? int(probe.Machine().Program().functions->size()) : -1;
}

template <class T>
T* FilterFace(CHelvoVM& vm, const GUID& guid)
{
  return static_cast<T*>(vm.GetInterface(&guid));
}

// Counts the trace calls per offset while the program runs (not the calls of the halt
// loop after its end); breaks the machine at `breakAt` the first time it is seen.
class CCounter : public korv43vm::IVMTraceCallback {
public:
  explicit CCounter(CHelvoVM& vm) : m_vm(vm) {}
  void OnTrace(int offset) override
  {
    if (!m_vm.MayExecute()) return;
    ++seen[offset];
    ++calls;
    if (offset == breakAt && !broke) {
      broke = true;
      FilterFace<korv43vm::IVMDebug>(m_vm, iid::kDebug)->Break();
    }
  }
  std::map<int, int> seen;
  int calls = 0;
  int breakAt = -1;
  bool broke = false;

private:
  CHelvoVM& m_vm;
};

struct SRun {
  std::map<int, int> seen;
  int calls = 0;
  int r = -1, s = -1;
  int pumps = 0;  // while the program ran
};

// Runs the program in debug mode with the counter installed; `watch` null traces every
// instruction. The program's end stops the machine with an error; the next pump ends the run.
SRun RunTraced(const std::vector<uint32_t>* watch)
{
  MachineRunner run;
  run.SetProgram(kLoopProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = FilterProgramFunctions(kLoopProgram);
  run.main.pumpsBeforeQuit = 1 << 30;
  EXPECT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  int pumps = 0;
  run.main.onPump = [&vm, &pumps](testsupport::fakes::FakeMainSystem& main) {
    if (vm.MayExecute())
      ++pumps;
    else
      main.pumpsBeforeQuit = 0;
  };
  CCounter counter(vm);
  FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(&counter);
  if (watch) FilterFace<korv43vm::IVMTraceFilter>(vm, iid::kTraceFilter)->TraceOnlyAt(watch->data(), watch->size());
  vm.Run();
  FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(nullptr);
  SRun out;
  out.seen = counter.seen;
  out.calls = counter.calls;
  out.r = run.Global(0);
  out.s = run.Global(1);
  out.pumps = pumps;
  return out;
}

TEST(TraceFilter, EveryArrivalAtAWatchedOffsetIsTracedAndTheResultsStayTheSame)
{
  const SRun every = RunTraced(nullptr);
  ASSERT_EQ(every.r, kRounds);
  ASSERT_GT(every.seen.size(), 30u);
  // Each offset the program ever reaches, watched alone, then all of them together.
  for (const auto& [offset, count] : every.seen) {
    const std::vector<uint32_t> watch{uint32_t(offset)};
    SRun some = RunTraced(&watch);
    EXPECT_EQ(some.r, every.r) << offset;
    EXPECT_EQ(some.s, every.s) << offset;
    EXPECT_EQ(some.seen[offset], count) << "arrivals at " << offset;
  }
  std::vector<uint32_t> all;
  for (const auto& [offset, count] : every.seen) all.push_back(uint32_t(offset));
  SRun watched = RunTraced(&all);
  EXPECT_EQ(watched.s, every.s);
  for (const auto& [offset, count] : every.seen) EXPECT_GE(watched.seen.at(offset), count) << offset;
}

TEST(TraceFilter, WatchingNothingOrAnOffsetOutsideTheCodeRunsFastAndStillPumps)
{
  const SRun every = RunTraced(nullptr);
  for (const std::vector<uint32_t>& watch : {std::vector<uint32_t>{}, std::vector<uint32_t>{1u << 30}}) {
    const SRun none = RunTraced(&watch);
    EXPECT_EQ(none.r, every.r);
    EXPECT_EQ(none.s, every.s);
    EXPECT_LT(none.calls * 8, every.calls) << "the callback is called only now and then";
    EXPECT_GT(none.pumps, 3) << "the window is still pumped while the program runs";
  }
}

TEST(TraceFilter, ABreakAtAWatchedOffsetStopsBeforeItsInstructionAndSwitchingBackTracesEverything)
{
  const SRun every = RunTraced(nullptr);
  // The loop's jump back: the last offset in the code that every round reaches.
  int jumpBack = -1;
  for (const auto& [offset, count] : every.seen) {
    if (count == kRounds) jumpBack = offset;
  }
  ASSERT_GE(jumpBack, 0);

  MachineRunner run;
  run.SetProgram(kLoopProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = FilterProgramFunctions(kLoopProgram);
  run.main.pumpsBeforeQuit = 1 << 30;
  ASSERT_TRUE(run.Init());
  CHelvoVM& vm = run.Machine();
  CCounter counter(vm);
  counter.breakAt = jumpBack;
  auto* filter = FilterFace<korv43vm::IVMTraceFilter>(vm, iid::kTraceFilter);
  FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(&counter);
  const std::vector<uint32_t> watch{uint32_t(jumpBack)};
  filter->TraceOnlyAt(watch.data(), watch.size());
  int pausedPumps = 0;
  run.main.onPump = [&](testsupport::fakes::FakeMainSystem& main) {
    if (!counter.broke || vm.GoFlag()) {
      if (!vm.MayExecute()) main.pumpsBeforeQuit = 0;
      return;
    }
    // Held at the break: the instruction there has not run. Let it go, tracing everything.
    if (++pausedPumps < 3) return;
    EXPECT_EQ(FilterFace<korv43vm::IVMDebug>(vm, iid::kDebug)->GetIP(), jumpBack);
    EXPECT_EQ(run.Global(0), 1) << "the first round ran up to its jump back";
    counter.seen.clear();
    filter->TraceEveryInstruction();
    FilterFace<korv43vm::IVMDebug>(vm, iid::kDebug)->Continue();
  };
  vm.Run();
  FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(nullptr);
  EXPECT_TRUE(counter.broke);
  EXPECT_EQ(pausedPumps, 3);
  EXPECT_EQ(run.Global(0), kRounds);
  EXPECT_EQ(run.Global(1), every.s);
  // After the switch every offset the plain trace saw is seen again on the remaining rounds.
  for (const auto& [offset, count] : every.seen) EXPECT_GT(counter.seen[offset], 0) << offset;
}

// While the program runs the window is asked every few steps whether a message
// waits and pumped right after each yes; with nothing waiting it is pumped only now and
// then. Alike whether the callback sees every instruction or the run goes at full speed.
TEST(TraceFilter, TheWindowIsPumpedWhenAMessageWaitsAndOnlyNowAndThenOtherwise)
{
  const std::vector<uint32_t> nothing;
  for (const std::vector<uint32_t>* watch : {static_cast<const std::vector<uint32_t>*>(nullptr), &nothing}) {
    for (const int every : {0, 7, 1}) {  // each every-th question is answered yes; 0: none
      SCOPED_TRACE(testing::Message() << (watch ? "fast run" : "every instruction") << ", every " << every);
      MachineRunner run;
      run.SetProgram(kLoopProgram);
      run.main.debugMode = true;
      run.main.debugFunctionCount = FilterProgramFunctions(kLoopProgram);
      run.main.pumpsBeforeQuit = 1 << 30;
      ASSERT_TRUE(run.Init());
      CHelvoVM& vm = run.Machine();
      int queries = 0, yes = 0, answered = 0, unasked = 0;
      bool owed = false;
      run.main.isWaiting = [&](testsupport::fakes::FakeMainSystem&) {
        if (!vm.MayExecute()) return true;
        const bool waits = every > 0 && ++queries % every == 0;
        if (every == 0) ++queries;
        if (waits) {
          EXPECT_FALSE(owed) << "a waiting message is pumped before the next question";
          ++yes;
          owed = true;
        }
        return waits;
      };
      run.main.onPump = [&](testsupport::fakes::FakeMainSystem& main) {
        if (!vm.MayExecute()) {
          main.pumpsBeforeQuit = 0;
          return;
        }
        (owed ? answered : unasked) += 1;
        owed = false;
      };
      CCounter counter(vm);
      FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(&counter);
      if (watch) FilterFace<korv43vm::IVMTraceFilter>(vm, iid::kTraceFilter)->TraceOnlyAt(watch->data(), watch->size());
      vm.Run();
      FilterFace<korv43vm::IVMSetTraceCallback>(vm, iid::kSetTraceCallback)->SetTraceCallback(nullptr);
      EXPECT_EQ(run.Global(0), kRounds);
      // The program runs some forty-five thousand steps (a fused step counts once): the window is
      // asked every 32 of them, or every 256 in the fast run.
      const int perQuery = watch ? 256 : 32;
      EXPECT_GT(queries, 40000 / perQuery);
      EXPECT_EQ(answered, yes);
      if (every > 0) {
        EXPECT_EQ(yes, queries / every);
        EXPECT_EQ(unasked, 0) << "the pumps that were asked for keep the window's fallback away";
      } else {
        // The fallback: one pump per 4096 steps (a machine without the fast run asks every
        // 32 steps there too).
        EXPECT_GE(unasked, queries / (4096 / 32) - 2);
        EXPECT_LE(unasked, queries / (4096 / perQuery) + 2);
      }
    }
  }
}

}  // namespace
