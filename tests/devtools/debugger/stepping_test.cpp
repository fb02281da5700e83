/*
 * Runs small programs on a real machine and checks where the debugger pauses and what it reads
 * there. The fixture first records a plain run and turns its traced offsets into a fake debug file
 * and a parallel list, so that later stops can be predicted by index. RunWith then runs the
 * program again under a CApp, feeding it one scripted command per stop from the message pump and
 * returning the offsets of the stops. Pause flag and cursor live in the shared DebuggerState, so
 * the flag is cleared around each fixture test. The last test uses no CApp: a trace callback
 * evaluates conditions directly.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devtools/debugger/app.h"
#include "devtools/debugger/condition_parser.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger/value_text.h"
#include "devtools/debugger/variable_reader.h"
#include "fake_debugger_host.h"
#include "foundation/common/sjis.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/machine/machine.h"

using namespace debugger;
using debugger_test::CFakeDebugFile;
using debugger_test::CFakeHost;
using testsupport::fakes::MachineRunner;

namespace {

// r reads 0 until ASSIGN runs, after f has returned, and 7 from then on, so its value tells on
// which side of that instruction the program stands.
const char kProgram[] = R"(
  global r: int
  function f int()
    PUSH 7
    RETURN
  end
  function main int()
    PUSH_GLOBAL_PAGE
    PUSH r
    CALLFUNC f
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

struct STraced {
  // main runs at depth 2 and f, called from it, at depth 3; smaller depths lie outside main.
  int offset, depth;
};

// Every trace of a plain run of the program: the offset of the next instruction and the
// call depth then.
class CRecorder : public korv43vm::IVMTraceCallback {
public:
  explicit CRecorder(korv43vm::IVMDebugPage3* pages) : m_pages(pages) {}
  void OnTrace(int offset) override
  {
    // Repeated traces of one offset in a row collapse into the first. An offset met again after a
    // different one is recorded anew.
    if (seen.empty() || seen.back().offset != offset) seen.push_back({offset, m_pages->GetCallDepth()});
  }
  std::vector<STraced> seen;

private:
  korv43vm::IVMDebugPage3* m_pages;
};

// Callers use this before run.Init(). The function count comes from a throwaway machine that loads
// the same program without debug mode; -1 stands for a probe that failed to start.
void PrepareDebugRun(MachineRunner& run)
{
  run.SetProgram(kProgram);
  MachineRunner probe;
  probe.SetProgram(kProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = probe.Init() ? int(probe.Machine().Program().functions->size()) : -1;
}

// The cast is unchecked: T has to be the interface that guid names, since a mismatched pair still
// compiles.
template <class T>
T* Face(korv43vm::CHelvoVM& vm, const GUID& guid)
{
  return static_cast<T*>(vm.GetInterface(&guid));
}

// The program's instructions as the debugger sees them: each traced offset is a line of
// its own, main's in source 0 and f's in source 1, numbered in the order they run.
class SteppingARealProgram : public ::testing::Test {
protected:
  void SetUp() override
  {
    DebuggerState().paused = false;
    MachineRunner plain;
    PrepareDebugRun(plain);
    // This run has no pump handler to end it, so the pump budget does.
    plain.main.pumpsBeforeQuit = 1;
    ASSERT_TRUE(plain.Init());
    CRecorder recorder(Face<korv43vm::IVMDebugPage3>(plain.Machine(), korv43vm::iid::kDebugPage3));
    Face<korv43vm::IVMSetTraceCallback>(plain.Machine(), korv43vm::iid::kSetTraceCallback)->SetTraceCallback(&recorder);
    plain.Machine().Run();
    // The recorder is declared after the machine and so destroyed before it; detaching leaves the
    // machine no pointer to a dead callback.
    Face<korv43vm::IVMSetTraceCallback>(plain.Machine(), korv43vm::iid::kSetTraceCallback)->SetTraceCallback(nullptr);
    int next[2] = {0, 0};
    for (const STraced& t : recorder.seen) {
      if (t.depth < 2) continue;
      const int source = t.depth == 2 ? 0 : 1;
      // A line covers the single byte at its offset. Lines and order grow together, so
      // file.lines[i] and order[i] are the same instruction, which the tests rely on when they
      // share an index.
      file.lines.push_back({uint32_t(t.offset), uint32_t(t.offset) + 1, source, next[source]++});
      order.push_back(t);
    }
    file.AddSource("main.txt", "main");
    file.AddSource("f.txt", "f");
    ASSERT_GE(order.size(), 6u);
  }
  void TearDown() override { DebuggerState().paused = false; }

  // Runs the program under the debugger, paused before its first instruction. At each
  // stop the offset is recorded and the next scripted command given; without one left
  // the debugger lets the program run to its end.
  std::vector<int> RunWith(std::deque<std::function<void(CApp&)>> script, std::function<void(CApp&)> atStart = {})
  {
    MachineRunner run;
    PrepareDebugRun(run);
    // With a budget this large it is the pump handler below that decides when the run ends.
    run.main.pumpsBeforeQuit = 1 << 30;
    EXPECT_TRUE(run.Init());
    CFakeHost host;
    host.vm = &run.Machine();
    host.file = &file;
    SAppPorts ports;
    ports.mainSystem = [&host] { return &host; };
    CApp* app = new CApp(std::move(ports));
    EXPECT_TRUE(app->Init());
    EXPECT_TRUE(app->Show());
    if (atStart) atStart(*app);
    // Given before Run, so the first stop comes ahead of main's first instruction and answers to
    // the first scripted command.
    app->OnCommand(kCmdPause);
    std::vector<int> stops;
    int idle = 0;
    run.main.onPump = [&](testsupport::fakes::FakeMainSystem& main) {
      if (!DebuggerState().paused) {
        // Unpaused pumps count only once the script is used up, and the 51st ends the run. A
        // script with more commands than the program has stops would therefore keep it from
        // ending.
        if (script.empty() && ++idle > 50) main.pumpsBeforeQuit = 0;
        return;
      }
      stops.push_back(app->VM().debug->GetIP());
      if (script.empty()) {
        app->OnCommand(kCmdResume);
        return;
      }
      // Moved out first, because pop_front destroys the element the command lives in.
      auto command = std::move(script.front());
      script.pop_front();
      command(*app);
    };
    run.Machine().Run();
    // r is global 0, and it has to be read here because the machine goes away when this function
    // returns.
    finalR = run.Global(0);
    app->Release();
    return stops;
  }
  static std::function<void(CApp&)> Command(int id)
  {
    return [id](CApp& app) { app.OnCommand(id); };
  }
  int OffsetOf(size_t i) const { return order[i].offset; }

  CFakeDebugFile file;
  std::vector<STraced> order;
  int finalR = -1;
};

TEST_F(SteppingARealProgram, LineStepsVisitEveryLineInsideCallsToo)
{
  std::deque<std::function<void(CApp&)>> script;
  // Stop 0 is the initial pause, so the step given at stop i leads to stop i + 1, which is
  // order[i].
  for (size_t i = 0; i < order.size(); ++i) script.push_back(Command(kCmdLineStep));
  const std::vector<int> stops = RunWith(script);
  ASSERT_GE(stops.size(), order.size());
  EXPECT_EQ(stops[0], OffsetOf(0) - 2) << "paused before main's first instruction (2 bytes)";
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(stops[i + 1], OffsetOf(i)) << i;
  EXPECT_EQ(finalR, 7);
}

TEST_F(SteppingARealProgram, NextLineRunsThroughTheCallAndRunToEndLeavesIt)
{
  // The call is the instruction after the first two of main; f's lines run at depth 3.
  size_t call = 0;
  while (order[call + 1].depth == 2) ++call;
  // The first line back in main after f, which is the ASSIGN that stores f's result.
  size_t back = call + 1;
  while (order[back].depth != 2) ++back;
  ASSERT_GT(back, call + 1);

  std::deque<std::function<void(CApp&)>> script;
  // These call + 1 steps end on the call itself. With call at 1, stops 0 and 1 take line steps,
  // stops[2] is the call and gets the next-line command, and stops[3] is the line at back.
  for (size_t i = 0; i <= call; ++i) script.push_back(Command(kCmdLineStep));
  script.push_back(Command(kCmdNextLine));
  std::vector<int> stops = RunWith(script);
  ASSERT_GE(stops.size(), call + 3);
  EXPECT_EQ(stops[call + 1], OffsetOf(call));
  EXPECT_EQ(stops[call + 2], OffsetOf(back)) << "no stop inside f";

  script.clear();
  // One line step more than before, so the last one enters f and run-to-end is given from there.
  for (size_t i = 0; i <= call + 1; ++i) script.push_back(Command(kCmdLineStep));
  script.push_back(Command(kCmdRunToEnd));
  stops = RunWith(script);
  ASSERT_GE(stops.size(), call + 4);
  EXPECT_EQ(stops[call + 2], OffsetOf(call + 1)) << "inside f";
  EXPECT_EQ(stops[call + 3], OffsetOf(back));
}

TEST_F(SteppingARealProgram, ABreakPointStopsBeforeItsInstructionRuns)
{
  size_t call = 0;
  while (order[call + 1].depth == 2) ++call;
  size_t back = call + 1;
  while (order[back].depth != 2) ++back;
  const CFakeDebugFile::SLine& line = file.lines[back];
  std::string valueAtStop;
  std::deque<std::function<void(CApp&)>> script;
  script.push_back(Command(kCmdResume));
  script.push_back([&](CApp& app) {
    // r is assigned by the instruction the debugger stopped before.
    CBreakPoint probe(0, 0, 0);
    probe.SetMode(kConditionChanged);
    probe.SetCondition("r");
    // Called for its side effect: it evaluates r and keeps the text that LastValue returns.
    // Whether it counts as a hit does not matter.
    probe.IsHit(&app.VM());
    valueAtStop = probe.LastValue();
    app.OnCommand(kCmdResume);
  });
  // This runs before the pause command, so the breakpoint is in place when the program starts.
  const std::vector<int> stops = RunWith(script, [&](CApp& app) {
    DebuggerState().cursorSource = line.source;
    DebuggerState().cursorLine = line.line;
    app.OnCommand(kCmdToggleBreakPoint);
  });
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[1], int(line.start));
  EXPECT_EQ(valueAtStop, "0");
  EXPECT_EQ(finalR, 7);
}

TEST_F(SteppingARealProgram, BreakPointsSetOrRemovedWhilePausedDecideWhereTheFreeRunStops)
{
  size_t call = 0;
  while (order[call + 1].depth == 2) ++call;
  size_t back = call + 1;
  while (order[back].depth != 2) ++back;
  const CFakeDebugFile::SLine inF = file.lines[call + 1];
  const CFakeDebugFile::SLine inMain = file.lines[back];
  // The line is captured by value, so the command does not depend on the argument staying alive.
  auto toggle = [](const CFakeDebugFile::SLine& line) {
    return [line](CApp& app) {
      DebuggerState().cursorSource = line.source;
      DebuggerState().cursorLine = line.line;
      app.OnCommand(kCmdToggleBreakPoint);
    };
  };
  // Set at the first pause, both are met; the one in f removed at its stop, then set again
  // and removed before the run goes on: only main's stops the program.
  std::deque<std::function<void(CApp&)>> script;
  script.push_back([&](CApp& app) {
    toggle(inF)(app);
    toggle(inMain)(app);
    app.OnCommand(kCmdResume);
  });
  script.push_back([&](CApp& app) {
    toggle(inF)(app);
    app.OnCommand(kCmdResume);
  });
  // The third stop, in main, finds the script empty, and RunWith itself resumes from it.
  std::vector<int> stops = RunWith(script);
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_EQ(stops[1], int(inF.start));
  EXPECT_EQ(stops[2], int(inMain.start));
  EXPECT_EQ(finalR, 7);

  script.clear();
  // f's line is toggled twice within one pause and ends up without a breakpoint, so the run passes
  // through f.
  script.push_back([&](CApp& app) {
    toggle(inF)(app);
    toggle(inMain)(app);
    toggle(inF)(app);
    app.OnCommand(kCmdResume);
  });
  stops = RunWith(script);
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_EQ(stops[1], int(inMain.start));
  EXPECT_EQ(finalR, 7);
}

}  // namespace

namespace {

// obj is global 0 and r global 1. r is assigned only after S@Get returns, so it reads 0 throughout
// the method.
const char kMethodProgram[] = R"(
  global obj: S
  global r: int
  struct S
    x: int
  end
  function S@Get int()
    local k: int
    PUSH_LOCAL_PAGE
    PUSH k
    PUSH 3
    ASSIGN
    POP
    PUSH 7
    RETURN
  end
  function main int()
    PUSH_GLOBAL_PAGE
    PUSH r
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    CALLMETHOD S@Get
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

// Evaluates the conditions once, at the method's RETURN (its last instruction).
class CConditionProbe : public korv43vm::IVMTraceCallback {
public:
  CConditionProbe(const CDebugVM& vm, std::vector<std::string> conditions)
      : m_vm(vm), m_conditions(std::move(conditions))
  {
  }
  void OnTrace(int) override
  {
    // Depth 3 is the method called from main. Filled values mark the work as done, which keeps
    // later traces from evaluating again.
    if (!values.empty() || m_vm.pages->GetCallDepth() != 3) return;
    CTokenResult k = ResolveVariable("k", &m_vm);
    // k reads 3 only once the method's ASSIGN has run; earlier traces are passed over.
    if (!k.valid || k.intValue != 3) return;
    for (const std::string& c : m_conditions) {
      TokenPtr root = ParseCondition(c);
      CTokenResult r;
      if (root) root->Evaluate(r, &m_vm);
      values.push_back(r.valid ? r.ToText() : "<invalid>");
    }
    described = DescribeVariable(ResolveVariable("obj", &m_vm));
  }
  std::vector<std::string> values;
  std::string described;

private:
  const CDebugVM& m_vm;
  std::vector<std::string> m_conditions;
};

TEST(DebuggerOnTheMachine, ConditionsReadLocalsMembersAndGlobalsOfTheRunningProgram)
{
  MachineRunner probe;
  probe.SetProgram(kMethodProgram);
  ASSERT_TRUE(probe.Init());
  MachineRunner run;
  run.SetProgram(kMethodProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = int(probe.Machine().Program().functions->size());
  run.main.pumpsBeforeQuit = 1;
  ASSERT_TRUE(run.Init());
  // Global 0 holds the number of obj's page, and slot 0 of that page is x. The write comes after
  // Init and before Run, so the method sees 5.
  ASSERT_TRUE(run.Machine().Pages().SetSlot(run.Global(0), 0, 5));  // obj.x
  CFakeDebugFile file;
  CFakeHost host;
  host.vm = &run.Machine();
  host.file = &file;
  CDebugVM vm;
  ASSERT_TRUE(vm.Bind(&host));
  CConditionProbe conditions(vm, {"k", "x", "obj.x", "r", "x == 5 && k == 3", "obj.x + k", "missing", "obj"});
  vm.trace->SetTraceCallback(&conditions);
  run.Machine().Run();
  vm.trace->SetTraceCallback(nullptr);
  // Plain x finds the member of the object the method was called on. The struct obj is valid but
  // has empty text, unlike the missing name, which is invalid.
  EXPECT_EQ(conditions.values, (std::vector<std::string>{"3", "5", "5", "0", "true", "8", "<invalid>", ""}));
  EXPECT_EQ(conditions.described, std::string(common::SJIS("ｸﾞﾛｰﾊﾞﾙ")) + " S obj = {\nint x : 5\n}");
  EXPECT_EQ(run.Global(1), 7);
}

}  // namespace
