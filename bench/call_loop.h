#pragma once
// Library calls timed from inside a program: a main function that runs one call (its
// argument pushes, CALLHLL and the drop of its result) a number of times, run on the
// machine headless, with only the machine's run timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "testsupport/fakes/machine_runner.h"

// The program: the library declarations, then main with locals `i` (the counter) and
// `f` (a float a call may pass by reference).
inline std::string CallLoopListing(const std::string& libraries, const std::string& call, int calls)
{
  return libraries + R"(
function main int()
  local i: int
  local f: float
loop:
  PUSH_LOCAL_PAGE
  PUSH i
  REF
  PUSH )" +
         std::to_string(calls) +
         R"(
  LT
  JUMPZ @done
)" + call +
         R"(
  PUSH_LOCAL_PAGE
  PUSH i
  INC
  JUMP @loop
done:
  PUSH 0
  RETURN
end
)";
}

// One untimed run of the listing, as the checks before timing make it: the text of the first
// notice other than main's end (a failed call), or empty when every call went through.
template <class Before>
std::string CallLoopFailure(const std::string& listing, Before&& before)
{
  [[maybe_unused]] auto scope = before();
  testsupport::fakes::MachineRunner run;
  run.SetProgram(listing);
  if (!run.Init()) return "machine start-up failed";
  run.Machine().Run();
  bool ended = false;
  for (const std::string& text : run.Shown()) {
    if (text.rfind("main関数の処理が終わりました", 0) != 0) return text;
    ended = true;
  }
  return ended ? std::string() : std::string("main did not end");
}

// One timed run per benchmark iteration, each on a fresh machine (`before` runs first,
// for what the calls need besides the machine). A call that fails halts the machine at
// once, which would pass for a very fast run: then the benchmark is skipped with its text.
template <class Before>
void RunCallLoop(benchmark::State& state, const std::string& listing, Before&& before)
{
  for (auto _ : state) {
    [[maybe_unused]] auto scope = before();
    testsupport::fakes::MachineRunner run;
    run.SetProgram(listing);
    if (!run.Init()) {
      state.SkipWithError("machine start-up failed");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    run.Machine().Run();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    for (const std::string& text : run.Shown()) {
      if (text.rfind("main関数の処理が終わりました", 0) != 0) {
        state.SkipWithError(("a call failed: " + text).c_str());
        return;
      }
    }
  }
}
