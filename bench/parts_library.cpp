// links: parts_library testsupport_fakes testsupport
// "PartsEngine" calls from a program, in ns per call, against built-in "Math" calls through
// the same binder and machine loop: a plain getter (81, one int, float result) against
// Fabs (one float, float result), a setter (79, three arguments, no result) against MaxF
// (two floats: Math has no three-argument function, so the peer is the lighter one), and a
// text result (20, no arguments) against Rand (no arguments, int result) and against the
// "Float" library's FloatToString (a text result too). Goal: at most 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/call_loop.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "parts/library/parts_engine_dispatch.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "testsupport/wex/math_library_listing.h"

namespace {

constexpr int kCalls = 1000000;

std::string Libraries()
{
  return std::string(testsupport::wex::kMathLibraryListing) +
         "library Float\n  string FloatToString(ref float, int)\nend\n" + testsupport::parts::PartsEngineDeclarations();
}

auto Engine() { return std::make_unique<testsupport::parts::ScopedLibraryEngine>(); }

void RunCalls(benchmark::State& state, const std::string& call)
{
  parts::library::RegisterScriptLibraries();
  RunCallLoop(state, CallLoopListing(Libraries(), call, kCalls), Engine);
  state.counters["ns/call"] = benchmark::Counter(double(kCalls) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PartsGetter(benchmark::State& s)
{
  RunCalls(s, "  PUSH 5\n  CALLHLL PartsEngine Parts_GetComponentPosX\n  POP");
}
void BM_MathGetter(benchmark::State& s) { RunCalls(s, "  F_PUSH 5.0\n  CALLHLL Math Fabs\n  POP"); }
void BM_PartsSetter(benchmark::State& s)
{
  RunCalls(s, "  PUSH 5\n  F_PUSH 1.5\n  F_PUSH 2.5\n  CALLHLL PartsEngine Parts_SetComponentPos");
}
void BM_MathSetter(benchmark::State& s) { RunCalls(s, "  F_PUSH 1.5\n  F_PUSH 2.5\n  CALLHLL Math MaxF\n  POP"); }
void BM_PartsText(benchmark::State& s) { RunCalls(s, "  CALLHLL PartsEngine Parts_GetControllerText\n  S_POP"); }
void BM_MathNoArguments(benchmark::State& s) { RunCalls(s, "  CALLHLL Math Rand\n  POP"); }
void BM_FloatText(benchmark::State& s)
{
  RunCalls(s, "  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH 2\n  CALLHLL Float FloatToString\n  S_POP");
}

const char* const kCalled[] = {
    "  PUSH 5\n  CALLHLL PartsEngine Parts_GetComponentPosX\n  POP",
    "  F_PUSH 5.0\n  CALLHLL Math Fabs\n  POP",
    "  PUSH 5\n  F_PUSH 1.5\n  F_PUSH 2.5\n  CALLHLL PartsEngine Parts_SetComponentPos",
    "  F_PUSH 1.5\n  F_PUSH 2.5\n  CALLHLL Math MaxF\n  POP",
    "  CALLHLL PartsEngine Parts_GetControllerText\n  S_POP",
    "  CALLHLL Math Rand\n  POP",
    "  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH 2\n  CALLHLL Float FloatToString\n  S_POP",
};

// Every row's call goes through a thousand times without a failed call.
void CheckOutputs()
{
  parts::library::RegisterScriptLibraries();
  for (const char* call : kCalled) {
    const std::string failure = CallLoopFailure(CallLoopListing(Libraries(), call, 1000), Engine);
    bench::Require(failure.empty(), std::string("a call failed: ") + failure + " (" + call + ")");
  }
  bench::Checked("every row's call goes through");
}

void Repeat(benchmark::internal::Benchmark* b) { b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_PartsGetter)->Apply(Repeat);
BENCHMARK(BM_MathGetter)->Apply(Repeat);
BENCHMARK(BM_PartsSetter)->Apply(Repeat);
BENCHMARK(BM_MathSetter)->Apply(Repeat);
BENCHMARK(BM_PartsText)->Apply(Repeat);
BENCHMARK(BM_MathNoArguments)->Apply(Repeat);
BENCHMARK(BM_FloatText)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPartsEngine call / Math call from the same program loop; goal at most 1.5:\n");
  reporter.PrintMinMedianRatio("getter 81 / Fabs", "BM_PartsGetter", "BM_MathGetter");
  reporter.PrintMinMedianRatio("setter 79 / MaxF", "BM_PartsSetter", "BM_MathSetter");
  reporter.PrintMinMedianRatio("text 20 / Rand", "BM_PartsText", "BM_MathNoArguments");
  std::printf("a text result against a built-in one that also makes a text page (two arguments):\n");
  reporter.PrintMinMedianRatio("text 20 / FloatToString", "BM_PartsText", "BM_FloatText");
  benchmark::Shutdown();
  return 0;
}
