// links: vm testsupport_fakes
// Dispatch speed of the machine on two small programs written with the test assembler,
// against the same programs in Lua 5.4 run as a subprocess (the script times its own
// work with os.clock, so interpreter start-up is left out). Prints our time / Lua's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testsupport/fakes/machine_runner.h"

namespace {

const char kLoopListing[] = R"(
  global result: int
  function main int()
    local i: int
    local s: int
  loop:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH 10000000
    LT
    JUMPZ @done
    PUSH_LOCAL_PAGE
    PUSH s
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    DUP
    MUL
    PUSH 7
    MOD
    PLUSA
    POP
    PUSH_LOCAL_PAGE
    PUSH i
    INC
    JUMP @loop
  done:
    PUSH_GLOBAL_PAGE
    PUSH result
    PUSH_LOCAL_PAGE
    PUSH s
    REF
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

const char kFibListing[] = R"(
  global result: int
  function fib int(n: int)
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 2
    LT
    JUMPZ @recurse
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    RETURN
  recurse:
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 1
    SUB
    CALLFUNC fib
    PUSH_LOCAL_PAGE
    PUSH n
    REF
    PUSH 2
    SUB
    CALLFUNC fib
    ADD
    RETURN
  end
  function main int()
    PUSH_GLOBAL_PAGE
    PUSH result
    PUSH 27
    CALLFUNC fib
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

const char kLoopLua[] = R"(
local t = os.clock()
local s = 0
local i = 0
while i < 10000000 do
  s = s + (i * i) % 7
  i = i + 1
end
io.write(os.clock() - t, " ", s, "\n")
)";

const char kFibLua[] = R"(
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local t = os.clock()
local r = fib(27)
io.write(os.clock() - t, " ", r, "\n")
)";

std::map<std::string, double> g_best;  // seconds per run, best of the iterations

void Note(const std::string& key, double seconds)
{
  auto it = g_best.find(key);
  if (it == g_best.end() || seconds < it->second) g_best[key] = seconds;
}

void RunMachine(benchmark::State& state, const char* listing, const std::string& key)
{
  for (auto _ : state) {
    testsupport::MachineRunner run;
    run.SetProgram(listing);
    if (!run.Init()) {
      state.SkipWithError("machine start-up failed");
      return;
    }
    auto start = std::chrono::steady_clock::now();
    run.Machine().Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    Note(key, seconds);
    benchmark::DoNotOptimize(run.Global(0));
  }
}

void RunLua(benchmark::State& state, const char* script, const std::string& key)
{
  auto dir = std::filesystem::temp_directory_path();
  auto source = dir / ("brenvik-bench-" + key + ".lua");
  auto output = dir / ("brenvik-bench-" + key + ".out");
  std::ofstream(source) << script;
  for (auto _ : state) {
    std::string command = "lua5.4 '" + source.string() + "' > '" + output.string() + "'";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("lua5.4 did not run");
      return;
    }
    double seconds = 0;
    std::ifstream(output) >> seconds;
    state.SetIterationTime(seconds);
    Note(key, seconds);
  }
}

void BM_MachineLoop(benchmark::State& s) { RunMachine(s, kLoopListing, "machine-loop"); }
void BM_LuaLoop(benchmark::State& s) { RunLua(s, kLoopLua, "lua-loop"); }
void BM_MachineFib27(benchmark::State& s) { RunMachine(s, kFibListing, "machine-fib"); }
void BM_LuaFib27(benchmark::State& s) { RunLua(s, kFibLua, "lua-fib"); }

BENCHMARK(BM_MachineLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MachineFib27)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaFib27)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void PrintRatio(const char* name, const std::string& ours, const std::string& lua)
{
  if (!g_best.count(ours) || !g_best.count(lua) || g_best[lua] <= 0) return;
  std::printf("%s: machine %.1f ms, Lua %.1f ms, ratio (machine / Lua) %.2f\n", name, g_best[ours] * 1e3,
              g_best[lua] * 1e3, g_best[ours] / g_best[lua]);
}

}  // namespace

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio("integer loop (10^7 iterations)", "machine-loop", "lua-loop");
  PrintRatio("fib(27)", "machine-fib", "lua-fib");
  return 0;
}
