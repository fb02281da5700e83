// links: engine3d_library testsupport_fakes testsupport
// "TorvinEngine" calls from a program, in ns per call, against built-in "Math" calls through
// the same binder and machine loop: a getter (21, plug-in and instance, float result)
// against MinF (two floats, float result), a setter (24, plug-in, instance and a float,
// bool result) against MaxF (two floats: Math has no three-argument function, so the peer
// is the lighter one), and a call with three float out-parameters (14, plug-in, instance
// and three float variables) against SwapF (two float variables, both written: the
// heaviest reference call Math has). Goal: at most 1.5 times the peer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/call_loop.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/core/app_object.h"
#include "engine3d/library/torvin_engine_library.h"
#include "testsupport/engine3d/torvin_declarations.h"
#include "testsupport/wex/math_library_listing.h"

namespace {

constexpr int kCalls = 1000000;

class CStillClock final : public korv43vm::ITimer {
public:
  unsigned Get() override { return 1000; }
};

// A 3D application of one scene with one instance, bound to the library while it lives.
struct SScene {
  SScene()
  {
    plugins.SetCreateGate({});
    plugins.SetRendererMaker([this] {
      auto made = std::make_unique<engine3d::renderer::CPlugin>(app.SceneOwner());
      if (!made->Engine().Init(nullptr, &clock)) return std::unique_ptr<engine3d::renderer::CPlugin>();
      return made;
    });
    plugins.CreatePlugin();
    auto& list =
        dynamic_cast<engine3d::core::CSceneInstances&>(plugins.GetPlugin(0)->renderer->Engine().Model().Instances())
            .List();
    list.CreateInstance(nullptr);
    engine3d::library::Scene3DLib_Init(&app);
  }
  ~SScene() { engine3d::library::Scene3DLib_Init(nullptr); }

  CStillClock clock;
  engine3d::core::CScene3DPlugins plugins;
  engine3d::core::CApp app{plugins, {}};
};

std::string Libraries()
{
  return std::string(testsupport::wex::kMathLibraryListing) + testsupport::engine3d::TorvinDeclarations();
}

auto Scene() { return std::make_unique<SScene>(); }

const char* const kGetter = "  PUSH 0\n  PUSH 0\n  CALLHLL TorvinEngine Scene3DLib_GetScaleX\n  POP";
const char* const kMinF = "  F_PUSH 5.0\n  F_PUSH 2.0\n  CALLHLL Math MinF\n  POP";
const char* const kSetter = "  PUSH 0\n  PUSH 0\n  F_PUSH 2.0\n  CALLHLL TorvinEngine Scene3DLib_SetScaleX\n  POP";
const char* const kMaxF = "  F_PUSH 1.5\n  F_PUSH 2.5\n  CALLHLL Math MaxF\n  POP";
const char* const kOut3 =
    "  PUSH 0\n  PUSH 0\n  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH_LOCAL_PAGE\n  PUSH f\n"
    "  CALLHLL TorvinEngine Scene3DLib_GetPos\n  POP";
const char* const kSwapF = "  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH_LOCAL_PAGE\n  PUSH f\n  CALLHLL Math SwapF";

void RunCalls(benchmark::State& state, const std::string& call)
{
  engine3d::library::RegisterTorvinEngineLibrary();
  RunCallLoop(state, CallLoopListing(Libraries(), call, kCalls), Scene);
  state.counters["ns/call"] = benchmark::Counter(double(kCalls) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TorvinGetter(benchmark::State& s) { RunCalls(s, kGetter); }
void BM_MathGetter(benchmark::State& s) { RunCalls(s, kMinF); }
void BM_TorvinSetter(benchmark::State& s) { RunCalls(s, kSetter); }
void BM_MathSetter(benchmark::State& s) { RunCalls(s, kMaxF); }
void BM_TorvinOut3(benchmark::State& s) { RunCalls(s, kOut3); }
void BM_MathOut(benchmark::State& s) { RunCalls(s, kSwapF); }

// Every row's call goes through a thousand times without a failed call, and the 3D calls
// really reach the instance: the scale set is the scale read, the position comes back.
void CheckOutputs()
{
  engine3d::library::RegisterTorvinEngineLibrary();
  for (const char* call : {kGetter, kMinF, kSetter, kMaxF, kOut3, kSwapF}) {
    const std::string failure = CallLoopFailure(CallLoopListing(Libraries(), call, 1000), Scene);
    bench::Require(failure.empty(), std::string("a call failed: ") + failure + " (" + call + ")");
  }
  SScene scene;
  korv43vm::CHLLArgs args(3);
  args[0].SetInt(0);
  args[1].SetInt(0);
  args[2].SetFloat(2.5f);
  korv43vm::CHLLNativeValue set, get;
  TorvinEngine_Dispatch(&set, 24, &args);
  args.resize(2);
  TorvinEngine_Dispatch(&get, 21, &args);
  bench::Require(set.GetBool() && get.GetFloat() == 2.5f, "the setter's scale is the getter's");
  bench::Checked("every row's call goes through; 24 then 21 reach the same instance");
}

void Repeat(benchmark::internal::Benchmark* b) { b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_TorvinGetter)->Apply(Repeat);
BENCHMARK(BM_MathGetter)->Apply(Repeat);
BENCHMARK(BM_TorvinSetter)->Apply(Repeat);
BENCHMARK(BM_MathSetter)->Apply(Repeat);
BENCHMARK(BM_TorvinOut3)->Apply(Repeat);
BENCHMARK(BM_MathOut)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTorvinEngine call / Math call from the same program loop; goal at most 1.5:\n");
  reporter.PrintMinMedianRatio("getter 21 / MinF", "BM_TorvinGetter", "BM_MathGetter");
  reporter.PrintMinMedianRatio("setter 24 / MaxF", "BM_TorvinSetter", "BM_MathSetter");
  reporter.PrintMinMedianRatio("three float out-parameters 14 / SwapF", "BM_TorvinOut3", "BM_MathOut");
  benchmark::Shutdown();
  return 0;
}
