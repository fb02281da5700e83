// links: vm datafiles_library testsupport_fakes
// Library calls per second through CALLHLL: into a built-in library ("OPKFactory"
// GetCount, answered without a factory) and through libffi into a plug-in's Add(int, int).
// The plug-in is the test library hlltest.so named by BRENVIK_HLLTEST_LIBRARY; without
// it the C library's abs(int) is called instead.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench/bench_main.h"
#include "bench/call_loop.h"
#include "bench/output_check.h"
#include "datafiles/library/datafile_libraries.h"
#include "platform/system/dynamic_library.h"

namespace {

// Measures what a library call costs a machine program by running a listing that repeats one call
// a million times per benchmark iteration. Each benchmark supplies a library declaration and the
// instructions of a single call; RunCalls joins them into a listing, runs it and reports the rate.
// Before any timing, main sends both calls through a shorter loop, so a call that fails shows up
// there and not as a strange rate.
constexpr int kCalls = 1000000;

void RunCalls(benchmark::State& state, const std::string& library, const std::string& call)
{
  // The POP takes the call's int result off the stack, so that results don't pile up over a
  // million calls.
  RunCallLoop(state, CallLoopListing(library, call + "\n  POP", kCalls), [] { return 0; });
  // kIsRate divides this total by the measured time, here the manual time; three iterations count
  // as 3,000,000 calls.
  state.counters["calls/s"] =
      benchmark::Counter(double(kCalls) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BuiltinLibraryCall(benchmark::State& state)
{
  datafiles::library::RegisterScriptLibraries();
  RunCalls(state, "library OPKFactory\n bool Exists(string)\n bool Open(int, string)\n int GetCount(int)\nend\n",
           "    PUSH 0\n    CALLHLL OPKFactory GetCount");
}

void BM_PluginCall(benchmark::State& state)
{
  // Static, so that a library opened in one run is still open in the next and isn't loaded again.
  static platform::system::DynamicLibrary plugin;
  const char* path = std::getenv("BRENVIK_HLLTEST_LIBRARY");
  // An unset variable is no error and leads to abs below; a path that doesn't load skips the row
  // instead of quietly timing abs.
  if (path && !plugin.IsOpen() && !plugin.Open(path)) {
    state.SkipWithError("BRENVIK_HLLTEST_LIBRARY could not be loaded");
    return;
  }
  if (plugin.IsOpen()) {
    RunCalls(state, "library hlltest\n int Add(int, int)\nend\n", "    PUSH 3\n    PUSH 4\n    CALLHLL hlltest Add");
  } else {
    RunCalls(state, "library libc.so.6\n int abs(int)\nend\n", "    PUSH -3\n    CALLHLL libc.so.6 abs");
  }
}

BENCHMARK(BM_BuiltinLibraryCall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluginCall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Both rows' calls go through a thousand times without a failed call.
void CheckOutputs()
{
  datafiles::library::RegisterScriptLibraries();
  const char* path = std::getenv("BRENVIK_HLLTEST_LIBRARY");
  static platform::system::DynamicLibrary plugin;
  // Has to come before the rows are built, because the second row is chosen by whether the plug-in
  // is open.
  bench::Require(!path || plugin.IsOpen() || plugin.Open(path), "BRENVIK_HLLTEST_LIBRARY could not be loaded");
  const std::pair<std::string, std::string> rows[] = {
      {"library OPKFactory\n bool Exists(string)\n bool Open(int, string)\n int GetCount(int)\nend\n",
       "    PUSH 0\n    CALLHLL OPKFactory GetCount"},
      plugin.IsOpen() ? std::pair<std::string, std::string>{"library hlltest\n int Add(int, int)\nend\n",
                                                            "    PUSH 3\n    PUSH 4\n    CALLHLL hlltest Add"}
                      : std::pair<std::string, std::string>{"library libc.so.6\n int abs(int)\nend\n",
                                                            "    PUSH -3\n    CALLHLL libc.so.6 abs"}};
  for (const auto& [library, call] : rows) {
    const std::string failure = CallLoopFailure(CallLoopListing(library, call + "\n  POP", 1000), [] { return 0; });
    bench::Require(failure.empty(), "a call failed: " + failure);
  }
  bench::Checked("both rows' calls go through");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  return bench::Main(argc, argv, 3);
}
