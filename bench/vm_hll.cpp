// links: vm datafile_libraries testsupport_fakes
// Library calls per second through CALLHLL: into a built-in library ("OPKFactory"
// GetCount, answered without a factory) and through libffi into a plug-in's Add(int, int).
// The plug-in is the test library hlltest.so named by BRENVIK_HLLTEST_LIBRARY; without
// it the C library's abs(int) is called instead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_main.h"
#include "datafiles/libraries/datafile_libraries.h"
#include "platform/system/dynamic_library.h"
#include "testsupport/fakes/machine_runner.h"

namespace {

constexpr int kCalls = 1000000;

// A loop of kCalls library calls; CALL pushes the arguments, calls and drops the result.
std::string Listing(const std::string& library, const std::string& call)
{
  return library + R"(
  global result: int
  function main int()
    local i: int
  loop:
    PUSH_LOCAL_PAGE
    PUSH i
    REF
    PUSH )" +
         std::to_string(kCalls) + R"(
    LT
    JUMPZ @done
)" + call +
         R"(
    POP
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

void RunCalls(benchmark::State& state, const std::string& listing)
{
  for (auto _ : state) {
    testsupport::fakes::MachineRunner run;
    run.SetProgram(listing);
    if (!run.Init()) {
      state.SkipWithError("machine start-up failed");
      return;
    }
    auto start = std::chrono::steady_clock::now();
    run.Machine().Run();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // A failed call halts the machine at once, which would pass for a very fast run.
    for (const std::string& text : run.Shown()) {
      if (text.rfind("main関数の処理が終わりました", 0) != 0) {
        state.SkipWithError(("a call failed: " + text).c_str());
        return;
      }
    }
  }
  state.counters["calls/s"] =
      benchmark::Counter(double(kCalls) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BuiltinLibraryCall(benchmark::State& state)
{
  datafiles::libraries::RegisterScriptLibraries();
  RunCalls(state, Listing("library OPKFactory\n bool Exists(string)\n bool Open(int, string)\n"
                          " int GetCount(int)\nend\n",
                          "    PUSH 0\n    CALLHLL OPKFactory GetCount"));
}

void BM_PluginCall(benchmark::State& state)
{
  static platform::system::DynamicLibrary plugin;
  const char* path = std::getenv("BRENVIK_HLLTEST_LIBRARY");
  if (path && !plugin.IsOpen() && !plugin.Open(path)) {
    state.SkipWithError("BRENVIK_HLLTEST_LIBRARY could not be loaded");
    return;
  }
  if (plugin.IsOpen()) {
    RunCalls(state,
             Listing("library hlltest\n int Add(int, int)\nend\n", "    PUSH 3\n    PUSH 4\n    CALLHLL hlltest Add"));
  } else {
    RunCalls(state, Listing("library libc.so.6\n int abs(int)\nend\n", "    PUSH -3\n    CALLHLL libc.so.6 abs"));
  }
}

BENCHMARK(BM_BuiltinLibraryCall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginCall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv, 3); }
