// links: parts testsupport_fakes testsupport
// "PartsEngine" calls from a program, in ns per call, against built-in "Math" calls through
// the same binder and machine loop: a plain getter (81, one int, float result) against
// Fabs (one float, float result), a setter (79, three arguments, no result) against MaxF
// (two floats: Math has no three-argument function, so the peer is the lighter one), and a
// text result (20, no arguments) against Rand (no arguments, int result) and against the
// "Float" library's FloatToString (a text result too). Goal: at most 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/ratio_reporter.h"
#include "parts/api/parts_engine_dispatch.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/parts/scoped_parts_engine.h"

namespace {

constexpr int kCalls = 1000000;

const char* const kMath = R"(
library Math
  float Cos(float)
  float Sin(float)
  float Tan(float)
  float Sqrt(float)
  float Asin(float)
  float Acos(float)
  float Atan(float)
  float Atan2(float, float)
  int Abs(int)
  float Fabs(float)
  float Pow(float, float)
  void SetRandSeed(int)
  void SetRandSeedByTime()
  int Rand()
  float RandF()
  void MTSetSeed(int)
  void MTSetSeedByTime()
  int MTRand()
  float MTRandF()
  float MTRandF2()
  int Min(int, int)
  float MinF(float, float)
  int Max(int, int)
  float MaxF(float, float)
end
library Float
  string FloatToString(ref float, int)
end
)";

// A loop of kCalls calls; `call` pushes the arguments, calls and drops any result.
std::string Listing(const std::string& call)
{
  return std::string(kMath) + testsupport::parts::PartsEngineDeclarations() + R"(
function main int()
  local i: int
  local f: float
loop:
  PUSH_LOCAL_PAGE
  PUSH i
  REF
  PUSH )" +
         std::to_string(kCalls) +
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

void RunCalls(benchmark::State& state, const std::string& call)
{
  parts::api::RegisterScriptLibraries();
  for (auto _ : state) {
    testsupport::parts::ScopedPartsEngine engine;
    testsupport::fakes::MachineRunner run;
    run.SetProgram(Listing(call));
    if (!run.Init()) {
      state.SkipWithError("machine start-up failed");
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    run.Machine().Run();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    // A failed call halts the machine at once, which would pass for a very fast run.
    for (const std::string& text : run.Shown()) {
      if (text.rfind("main関数の処理が終わりました", 0) != 0) {
        state.SkipWithError(("a call failed: " + text).c_str());
        return;
      }
    }
  }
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

void Repeat(benchmark::internal::Benchmark* b)
{
  b->UseManualTime()->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond);
}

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
  benchmark::Initialize(&argc, argv);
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
