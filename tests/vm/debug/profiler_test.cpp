/*
 * Drives the call profiler by hand and then through a running machine, and compares the whole
 * printed report with the expected lines. The fixture swaps in a clock read from s_now and a sink
 * that gathers the lines, so durations come out as exact numbers. A test makes Begin and End calls
 * between Start and Stop while it moves s_now, and checks the report after Stop. The last test
 * lets a script do the same through CALLHLL, with s_step moving the clock at every reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/encoding.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/debug/call_profiler.h"
#include "vm/image/descriptors.h"
#include "vm/machine/machine.h"

using korv43vm::CCallFuncProfiler;

namespace {

// A clock whose counter the test sets (1000 counts a second: one count is 1 ms), and
// the report lines collected in UTF-8.
class Profiler : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Both are static and outlive the fixture object, so each test has to start them from 0 again.
    s_now = 0;
    s_step = 0;
    CCallFuncProfiler::SetClockForTesting({&Now, 1000});
    CCallFuncProfiler::SetLineSinkForTesting(
        [this](const std::string& line) { lines.push_back(platform::text::Cp932ToUtf8(line)); });
  }
  void TearDown() override
  {
    // The sink holds this fixture's address, so it has to be gone before the fixture is.
    CCallFuncProfiler::SetClockForTesting({});
    CCallFuncProfiler::SetLineSinkForTesting(nullptr);
  }
  // Gives the value from before the step: with a step of 1 the readings are 0, 1, 2.
  static int64_t Now()
  {
    int64_t t = s_now;
    s_now += s_step;
    return t;
  }
  std::vector<std::string> Headings(int periodMs)
  {
    return {"総時間リスト\n", "総時間 = " + std::to_string(periodMs) + " ms\n\n",
            "           時間 | 割合 |            回数 |          １回の時間 | 関数名\n", std::string(71, '=') + "\n"};
  }
  // The view points at the fixture's own vectors, so they have to outlive a profiler initialised
  // with it.
  korv43vm::ProgramView Program()
  {
    korv43vm::ProgramView p;
    p.functions = &functions;
    p.libraries = &libraries;
    return p;
  }

  static inline int64_t s_now = 0;
  static inline int64_t s_step = 0;  // added after every read
  std::vector<std::string> lines;
  static korv43vm::CFunction Fn(const char* name)
  {
    korv43vm::CFunction f;
    f.name = name;
    return f;
  }
  static korv43vm::CLibraryFunction LibFn(const char* name)
  {
    korv43vm::CLibraryFunction f;
    f.name = name;
    return f;
  }
  // The empty name at index 1 makes the report fall back to the index, 関数[1]; the empty library
  // function name below does the same for HLL[0, 1].
  std::vector<korv43vm::CFunction> functions{Fn("main"), Fn(""), Fn("Fib")};
  std::vector<korv43vm::CLibrary> libraries{{"Math", {LibFn("Cos"), LibFn("")}, nullptr}};
};

TEST_F(Profiler, CallsAndTimesMakeSortedRows)
{
  CCallFuncProfiler p;
  p.Init(Program());
  ASSERT_TRUE(p.Start(false));
  EXPECT_FALSE(p.Start(true)) << "already on";
  for (int64_t ms : {4, 3, 3}) {  // three calls of 10 ms in all
    p.BeginFunction(1);
    s_now += ms;
    p.EndFunction(1);
  }
  // A recursion of depth 3: its nested intervals add up (2 + 6 + 10 = 18 ms).
  for (int64_t t : {10, 12, 14}) {
    s_now = t;
    p.BeginFunction(2);
  }
  for (int64_t t : {16, 18, 20}) {
    s_now = t;
    p.EndFunction(2);
  }
  s_now = 20;
  p.BeginLibraryFunction(0, 1);
  s_now = 21;
  p.EndLibraryFunction(0, 1);
  p.EndFunction(0);  // no open Begin: nothing
  s_now = 40;
  ASSERT_TRUE(p.Stop());
  EXPECT_FALSE(p.Stop()) << "already off";

  // Rows go by falling time, and divisions drop the rest: 1 of 40 ms is 2.5%, printed as 2%, and
  // 10 ms over 3 calls is 3333 μs.
  std::vector<std::string> expected = Headings(40);
  expected.push_back("          18 ms |  45% |            3 回 |         6000 μs/回 | Fib\n");
  expected.push_back("          10 ms |  25% |            3 回 |         3333 μs/回 | 関数[1]\n");
  expected.push_back("           1 ms |   2% |            1 回 |         1000 μs/回 | HLL[0, 1]\n");
  EXPECT_EQ(lines, expected);
}

TEST_F(Profiler, WithoutRecordsOrCallsOnlyTheHeadingsArePrinted)
{
  for (bool init : {false, true}) {
    lines.clear();
    CCallFuncProfiler p;
    if (init) p.Init(Program());
    s_now = 100;
    ASSERT_TRUE(p.Start(true));
    EXPECT_TRUE(p.StartedByKeys());
    if (!init) {
      // No records: counting must touch nothing.
      p.BeginFunction(0);
      p.EndFunction(0);
      p.BeginLibraryFunction(0, 0);
      p.EndLibraryFunction(-1, 7);
    }
    s_now = 105;
    ASSERT_TRUE(p.Stop());
    EXPECT_FALSE(p.StartedByKeys());
    EXPECT_EQ(lines, Headings(5));
  }
}

// The program switches the profiler through its library; script functions and library
// functions are counted by the machine.
TEST_F(Profiler, TheMachineCountsWhatTheProgramCallsBetweenStartAndStop)
{
  const std::string listing = R"(
library Korv43VM
  bool GetFunctionNames(ref string[])
  bool StartProfiler()
  bool StopProfiler()
end
library Math
  float Cos(float)
end
function f void()
  RETURN
end
function main int()
  CALLHLL Korv43VM StartProfiler
  POP
  CALLFUNC f
  CALLFUNC f
  CALLFUNC f
  PUSH 0
  CALLHLL Math Cos
  POP
  CALLHLL Korv43VM StopProfiler
  POP
  PUSH 0
  RETURN
end
)";
  // debugFunctionCount is set before Init, but the count comes from a loaded program, so a probe
  // machine loads the same listing first.
  int count = 0;
  {
    testsupport::fakes::MachineRunner probe;
    probe.SetProgram(listing);
    ASSERT_TRUE(probe.Init());
    count = int(probe.Machine().Program().functions->size());
  }
  testsupport::fakes::MachineRunner run;
  run.SetProgram(listing);
  run.main.debugMode = true;
  run.main.debugFunctionCount = count;
  ASSERT_TRUE(run.Init());
  s_step = 1;  // every reading of the counter takes 1 ms
  run.Machine().Run();
  s_step = 0;
  // Start reads 0; f's three calls 1-6; Cos 7-8; the Stop call's own begin 9; Stop 10.
  std::vector<std::string> expected = Headings(10);
  expected.push_back("           3 ms |  30% |            3 回 |         1000 μs/回 | f\n");
  expected.push_back("           1 ms |  10% |            1 回 |         1000 μs/回 | Math.Cos\n");
  // A call counts at its Begin and its time is added at its End. The report is made inside this
  // call, before its End, hence one call of 0 ms; StartProfiler has no row because its Begin came
  // before the profiler was on.
  expected.push_back("           0 ms |   0% |            1 回 |            0 μs/回 | Korv43VM.StopProfiler\n");
  EXPECT_EQ(lines, expected);
}

}  // namespace
