// links: devtools_debugger vm testsupport_fakes
// What the source debugger costs a debug run and a conditional breakpoint:
// 1. A loop of 100,000 iterations run by the machine in debug mode, with the debugger shown
//    (the machine's halt loop then runs at full speed between the breakpoints' addresses,
//    which the debugger watches) and 0, 10 or 100 breakpoints of which none is hit, against
//    the same run without the debugger.
// 2. The condition `a[5] == 3` over a global array of 1,000,000 elements evaluated as a
//    breakpoint does at a hit, against reading the element's slot directly (and against the
//    same condition with the array read whole, which `(a)[5]` forces).
// A third row of the first measure traces every instruction into a callback that does
// nothing: the cost of tracing them all.
// Both sides must give the same result before anything is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_main.h"
#include "bench/ratio_reporter.h"
#include "devtools/debugger/app.h"
#include "devtools/debugger/breakpoint.h"
#include "devtools/debugger/debugger_state.h"
#include "tests/devtools/debugger/fake_debugger_host.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/machine/machine.h"

namespace {

constexpr int kIterations = 100000;

const std::string kLoop = R"(
global r: int
function main int()
  local i: int
loop:
  PUSH_LOCAL_PAGE
  PUSH i
  REF
  PUSH )" + std::to_string(kIterations) +
                          R"(
  LT
  JUMPZ @done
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

int FunctionCount()
{
  testsupport::fakes::MachineRunner probe;
  probe.SetProgram(kLoop);
  return probe.Init() ? int(probe.Machine().Program().functions->size()) : -1;
}

// A trace callback that does nothing: the machine's own cost of tracing every instruction.
class CEmptyTrace final : public korv43vm::IVMTraceCallback {
public:
  void OnTrace(int offset) override { benchmark::DoNotOptimize(offset); }
};

// One run; the final value of r, and the seconds the machine's Run took.
int RunLoop(int breakPoints, bool withDebugger, double& seconds, bool emptyTrace = false)
{
  testsupport::fakes::MachineRunner run;
  run.SetProgram(kLoop);
  run.main.debugMode = true;
  run.main.debugFunctionCount = FunctionCount();
  run.main.pumpsBeforeQuit = 1 << 30;
  if (!run.Init()) return -1;
  debugger_test::CFakeDebugFile file;
  file.AddSource("main.txt", "main");
  for (int i = 0; i < breakPoints; ++i) file.lines.push_back({uint32_t(1000000 + i), uint32_t(1000001 + i), 0, i});
  debugger_test::CFakeHost host;
  host.vm = &run.Machine();
  host.file = &file;
  debugger::CApp* app = nullptr;
  if (withDebugger) {
    debugger::SAppPorts ports;
    ports.mainSystem = [&host] { return &host; };
    app = new debugger::CApp(std::move(ports));
    if (!app->Init() || !app->Show()) return -1;
    for (int i = 0; i < breakPoints; ++i) {
      debugger::DebuggerState().cursorSource = 0;
      debugger::DebuggerState().cursorLine = i;
      app->OnCommand(debugger::kCmdToggleBreakPoint);
    }
  }
  CEmptyTrace empty;
  auto* setter =
      static_cast<korv43vm::IVMSetTraceCallback*>(run.Machine().GetInterface(&korv43vm::iid::kSetTraceCallback));
  if (emptyTrace) setter->SetTraceCallback(&empty);
  // The program has ended once r holds its final value: the pump then ends the run. No
  // window message waits, as in a debug run nobody touches.
  run.main.isWaiting = [](testsupport::fakes::FakeMainSystem&) { return false; };
  run.main.onPump = [&](testsupport::fakes::FakeMainSystem& main) {
    if (run.Global(0) == kIterations) main.pumpsBeforeQuit = 0;
  };
  const auto start = std::chrono::steady_clock::now();
  run.Machine().Run();
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int result = run.Global(0);
  if (app) app->Release();
  if (emptyTrace) setter->SetTraceCallback(nullptr);
  return result;
}

void BM_RunWithoutDebugger(benchmark::State& state)
{
  for (auto _ : state) {
    double seconds = 0;
    if (RunLoop(0, false, seconds) != kIterations) state.SkipWithError("the run did not finish");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_RunWithoutDebugger)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunWithEmptyTrace(benchmark::State& state)
{
  for (auto _ : state) {
    double seconds = 0;
    if (RunLoop(0, false, seconds, true) != kIterations) state.SkipWithError("the run did not finish");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_RunWithEmptyTrace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RunWithDebugger(benchmark::State& state)
{
  for (auto _ : state) {
    double seconds = 0;
    if (RunLoop(int(state.range(0)), true, seconds) != kIterations) state.SkipWithError("the run did not finish");
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_RunWithDebugger)->Arg(0)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The array condition.
struct SArrayMachine {
  SArrayMachine()
  {
    std::vector<int32_t> elements(1000000, 0);
    elements[5] = 3;
    machine.globals = {{"a", 14}};
    machine.globalPage = machine.AddPage(0, {machine.AddArray(std::move(elements))});
    context.Set(nullptr, nullptr, &machine, &machine);
    context.SetPageChanges(&machine);
  }
  debugger_test::CFakeMachine machine;
  debugger::CDebugVM context;
};

SArrayMachine& Arrays()
{
  static SArrayMachine m;
  return m;
}

bool DirectRead(korv43vm::IVMDebugPage3& pages)
{
  IMemory* global = pages.GetPageMemory(pages.GetGlobalPage());
  int32_t array;
  std::memcpy(&array, global->GetData(), 4);
  IMemory* elements = pages.GetPageMemory(array);
  int32_t value;
  std::memcpy(&value, static_cast<const uint8_t*>(elements->GetData()) + 5 * 4, 4);
  return value == 3;
}

bool ConditionHit(const char* condition)
{
  debugger::CBreakPoint point(0, 0, 0);
  point.SetMode(debugger::kConditionTrue);
  point.SetCondition(condition);
  return point.IsHit(&Arrays().context);
}

void BM_DirectSlotRead(benchmark::State& state)
{
  for (auto _ : state) benchmark::DoNotOptimize(DirectRead(Arrays().machine));
}
BENCHMARK(BM_DirectSlotRead);

void RunCondition(benchmark::State& state, const char* condition)
{
  debugger::CBreakPoint point(0, 0, 0);
  point.SetMode(debugger::kConditionTrue);
  point.SetCondition(condition);
  for (auto _ : state) benchmark::DoNotOptimize(point.IsHit(&Arrays().context));
}
void BM_ConditionAtHit(benchmark::State& state) { RunCondition(state, "a[5] == 3"); }
BENCHMARK(BM_ConditionAtHit);
void BM_ConditionReadingTheWholeArray(benchmark::State& state) { RunCondition(state, "(a)[5] == 3"); }
BENCHMARK(BM_ConditionReadingTheWholeArray)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  double seconds = 0;
  const int plain = RunLoop(0, false, seconds), debugged = RunLoop(100, true, seconds);
  if (plain != kIterations || debugged != plain) {
    std::fprintf(stderr, "the runs differ: %d without the debugger, %d with it\n", plain, debugged);
    return 1;
  }
  if (!DirectRead(Arrays().machine) || !ConditionHit("a[5] == 3") || !ConditionHit("(a)[5] == 3") ||
      ConditionHit("a[4] == 3")) {
    std::fprintf(stderr, "the condition and the direct read disagree\n");
    return 1;
  }
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nA debug run with the debugger shown (no breakpoint hit) against the run without it:\n");
  reporter.PrintRatio("0 breakpoints / without", "BM_RunWithDebugger/0", "BM_RunWithoutDebugger");
  reporter.PrintRatio("10 breakpoints / without", "BM_RunWithDebugger/10", "BM_RunWithoutDebugger");
  reporter.PrintRatio("100 breakpoints / without", "BM_RunWithDebugger/100", "BM_RunWithoutDebugger");
  std::printf("The same against the machine tracing into a callback that does nothing:\n");
  reporter.PrintRatio("0 breakpoints / empty trace", "BM_RunWithDebugger/0", "BM_RunWithEmptyTrace");
  reporter.PrintRatio("100 breakpoints / empty trace", "BM_RunWithDebugger/100", "BM_RunWithEmptyTrace");
  std::printf("The condition a[5] == 3 at a hit against a direct slot read:\n");
  reporter.PrintRatio("condition / direct read", "BM_ConditionAtHit", "BM_DirectSlotRead");
  reporter.PrintRatio("whole array read / direct read", "BM_ConditionReadingTheWholeArray", "BM_DirectSlotRead");
  benchmark::Shutdown();
  return 0;
}
