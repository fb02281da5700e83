// links: vm testsupport_fakes
// Speed of the machine against two interpreters on the same small programs: an integer
// loop, fib(27), a method call on a struct in a loop, and an array sum with string
// appends. The peers are Lua 5.4 and LuaJIT's interpreter with its compiler off
// (`luajit -joff`), both running one script per program: numeric `for` loops where the
// machine's bytecode counts a loop variable up to a bound, strings appended one piece at a
// time as the bytecode does. Every side is timed in CPU time of the run alone (the machine
// by its thread's clock around Run, the peers by os.clock inside the script, so start-up is
// left out), the three taking turns each repetition; prints the minimum and median ratio of
// machine time to each peer's. Before timing, each program's result must be the same number
// on every side (the loop sums (3i mod 7): i squared overflowed the machine's 32-bit
// integers, so its sum was another than the peers').
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/thread_cpu_time.h"
#include "testsupport/fakes/machine_runner.h"

namespace {

// Repetitions unless --benchmark_repetitions says otherwise; BRENVIK_VM_BENCH_REPETITIONS
// sets this default (the instruction-count script runs one).
int Repetitions()
{
  const char* text = std::getenv("BRENVIK_VM_BENCH_REPETITIONS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 7;
}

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
    PUSH 3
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

const char kLoopLua[] = R"(
local t = os.clock()
local s = 0
for i = 0, 9999999 do
  s = s + (i * 3) % 7
end
io.write(os.clock() - t, " ", s, "\n")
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

const char kFibLua[] = R"(
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
local t = os.clock()
local r = fib(27)
io.write(os.clock() - t, " ", r, "\n")
)";

// obj.Add(3) a million times; the method adds to a member and returns the new value.
const char kMethodListing[] = R"(
  global result: int
  global obj: S
  struct S
    x: int
  end
  function S@Add int(v: int)
    PUSH_STRUCT_PAGE
    PUSH x
    PUSH_LOCAL_PAGE
    PUSH v
    REF
    PLUSA
    RETURN
  end
  function main int()
    local i: int
  loop:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH 1000000
    LT
    JUMPZ @done
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    PUSH 3
    CALLMETHOD S@Add
    POP
    PUSH_LOCAL_PAGE
    PUSH i
    INC
    JUMP @loop
  done:
    PUSH_GLOBAL_PAGE
    PUSH result
    PUSH_GLOBAL_PAGE
    PUSH obj
    REF
    PUSH 0
    REF
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

const char kMethodLua[] = R"(
local S = {}
S.__index = S
function S:add(v)
  self.x = self.x + v
  return self.x
end
local obj = setmetatable({x = 0}, S)
local t = os.clock()
for i = 1, 1000000 do
  obj:add(3)
end
io.write(os.clock() - t, " ", obj.x, "\n")
)";

// A hundred-element array summed 20,000 times; each element also appends one character
// to a string that starts empty on every pass.
const char kArrayListing[] = R"(
  global result: int
  global a: int[]
  global s: string
  function main int()
    local i: int
    local k: int
    local sum: int
    PUSH_GLOBAL_PAGE
    PUSH a
    PUSH 100
    PUSH 1
    A_ALLOC
  fill:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH 100
    LT
    JUMPZ @passes
    PUSH_GLOBAL_PAGE
    PUSH a
    REF
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    ASSIGN
    POP
    PUSH_LOCAL_PAGE
    PUSH i
    INC
    JUMP @fill
  passes:
    PUSH_LOCAL_PAGE
    PUSH k
    REF
    PUSH 20000
    LT
    JUMPZ @done
    PUSH_GLOBAL_PAGE
    PUSH s
    REF
    S_PUSH ""
    S_ASSIGN
    S_POP
    PUSH_LOCAL_PAGE
    PUSH i
    PUSH 0
    ASSIGN
    POP
  elements:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH 100
    LT
    JUMPZ @next
    PUSH_LOCAL_PAGE
    PUSH sum
    PUSH_GLOBAL_PAGE
    PUSH a
    REF
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    REF
    PLUSA
    POP
    PUSH_GLOBAL_PAGE
    PUSH s
    REF
    S_PUSH "x"
    S_PLUSA2
    S_POP
    PUSH_LOCAL_PAGE
    PUSH i
    INC
    JUMP @elements
  next:
    PUSH_LOCAL_PAGE
    PUSH k
    INC
    JUMP @passes
  done:
    PUSH_GLOBAL_PAGE
    PUSH result
    PUSH_LOCAL_PAGE
    PUSH sum
    REF
    ASSIGN
    POP
    PUSH 0
    RETURN
  end
)";

const char kArrayLua[] = R"(
local a = {}
local t = os.clock()
for i = 0, 99 do
  a[i + 1] = i
end
local sum, s = 0, ""
for k = 1, 20000 do
  s = ""
  for i = 1, 100 do
    sum = sum + a[i]
    s = s .. "x"
  end
end
io.write(os.clock() - t, " ", sum, " ", #s, "\n")
)";

struct Program {
  const char* key;
  const char* label;
  const char* listing;
  const char* lua;
};

const Program kPrograms[] = {
    {"loop", "integer loop (10^7 iterations)", kLoopListing, kLoopLua},
    {"fib", "fib(27)", kFibListing, kFibLua},
    {"method", "method call (10^6 calls)", kMethodListing, kMethodLua},
    {"array", "array sum + string append (2*10^6)", kArrayListing, kArrayLua},
};

// The interpreters the machine is compared with: the command that runs a script, and
// the name its samples and benchmarks go by.
struct Peer {
  const char* key;
  const char* label;
  const char* command;
};

const Peer kPeers[] = {
    {"lua", "Lua 5.4", "lua5.4"},
    {"luajit", "luajit -joff", "luajit -joff"},
};

// CPU seconds of every repetition, by "machine-<program>" and "<peer>-<program>".
std::map<std::string, std::vector<double>> g_samples;

void RunMachine(benchmark::State& state, const Program& p)
{
  for (auto _ : state) {
    testsupport::fakes::MachineRunner run;
    run.SetProgram(p.listing);
    if (!run.Init()) {
      state.SkipWithError("machine start-up failed");
      return;
    }
    const double start = bench::ThreadCpuSeconds();
    run.Machine().Run();
    const double seconds = bench::ThreadCpuSeconds() - start;
    if (run.Shown().size() != 1) {  // the one notice is main's end
      state.SkipWithError("the program stopped on an error");
      return;
    }
    state.SetIterationTime(seconds);
    g_samples[std::string("machine-") + p.key].push_back(seconds);
    benchmark::DoNotOptimize(run.Global(0));
  }
}

void RunPeer(benchmark::State& state, const Program& p, const Peer& peer)
{
  const auto dir = std::filesystem::temp_directory_path();
  const auto source = dir / (std::string("brenvik-bench-") + p.key + ".lua");
  const auto output = dir / (std::string("brenvik-bench-") + peer.key + "-" + p.key + ".out");
  std::ofstream(source) << p.lua;
  for (auto _ : state) {
    std::string command = peer.command;
    command += " '" + source.string() + "' > '" + output.string() + "'";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError((std::string(peer.command) + " did not run").c_str());
      return;
    }
    double seconds = 0;
    std::ifstream(output) >> seconds;
    state.SetIterationTime(seconds);
    g_samples[std::string(peer.key) + "-" + p.key].push_back(seconds);
  }
}

double Median(std::vector<double> v)
{
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PrintRatios(const Peer& peer)
{
  size_t runs = 0;
  for (const Program& p : kPrograms) {
    const auto ours = g_samples.find(std::string("machine-") + p.key);
    const auto theirs = g_samples.find(std::string(peer.key) + "-" + p.key);
    if (ours != g_samples.end() && theirs != g_samples.end())
      runs = std::max(runs, std::min(ours->second.size(), theirs->second.size()));
  }
  std::printf("\nmachine / %s, CPU time, min / median of %zu interleaved runs\n", peer.label, runs);
  std::printf("  %-36s %9s %9s %9s %9s %7s %7s\n", "program", "ours min", "ours med", "peer min", "peer med", "min",
              "median");
  for (const Program& p : kPrograms) {
    const auto ours = g_samples.find(std::string("machine-") + p.key);
    const auto theirs = g_samples.find(std::string(peer.key) + "-" + p.key);
    if (ours == g_samples.end() || theirs == g_samples.end() || ours->second.empty() || theirs->second.empty())
      continue;
    const double om = *std::min_element(ours->second.begin(), ours->second.end()), omed = Median(ours->second);
    const double pm = *std::min_element(theirs->second.begin(), theirs->second.end()), pmed = Median(theirs->second);
    if (pm <= 0 || pmed <= 0) continue;
    std::printf("  %-36s %7.1fms %7.1fms %7.1fms %7.1fms %7.2f %7.2f\n", p.label, om * 1e3, omed * 1e3, pm * 1e3,
                pmed * 1e3, om / pm, omed / pmed);
  }
}

}  // namespace

// Each program's result on the machine (its global `result`) and the one each peer
// prints after its time must be the same number.
void CheckOutputs()
{
  const auto dir = std::filesystem::temp_directory_path();
  for (const Program& p : kPrograms) {
    testsupport::fakes::MachineRunner run;
    run.SetProgram(p.listing);
    bench::Require(run.Init(), std::string(p.key) + ": machine start-up failed");
    run.Machine().Run();
    bench::Require(run.Shown().size() == 1, std::string(p.key) + ": the program stopped on an error");
    const long long ours = run.Global(0);
    const auto source = dir / (std::string("brenvik-bench-check-") + p.key + ".lua");
    const auto output = dir / (std::string("brenvik-bench-check-") + p.key + ".out");
    std::ofstream(source) << p.lua;
    for (const Peer& peer : kPeers) {
      const std::string command = std::string(peer.command) + " '" + source.string() + "' > '" + output.string() + "'";
      bench::Require(std::system(command.c_str()) == 0, std::string(peer.command) + " did not run");
      double seconds = 0, value = 0;
      std::ifstream(output) >> seconds >> value;
      bench::RequireSame(static_cast<long long>(value), ours,
                         std::string(p.key) + ": the result of " + peer.label + " (" +
                             std::to_string(static_cast<long long>(value)) + ", ours " + std::to_string(ours) + ")");
    }
    std::filesystem::remove(source);
    std::filesystem::remove(output);
    std::printf("checked: %s gives %lld on every side\n", p.key, ours);
  }
}

int main(int argc, char** argv)
{
  CheckOutputs();
  // One run of each side per repetition, the repetitions of all rows in random order, so
  // that a slow spell of the machine's load falls on all of them alike.
  for (const Program& p : kPrograms) {
    const std::string name = p.key;
    benchmark::RegisterBenchmark(("machine/" + name).c_str(), [&p](benchmark::State& s) { RunMachine(s, p); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    for (const Peer& peer : kPeers)
      benchmark::RegisterBenchmark((std::string(peer.key) + "/" + name).c_str(),
                                   [&p, &peer](benchmark::State& s) { RunPeer(s, p, peer); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
  bench::Initialize(&argc, argv, Repetitions());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const Peer& peer : kPeers) PrintRatios(peer);
  return 0;
}
