// links: engine3d_library testsupport_fakes testsupport vm
// "TorvinEngine" calls from a program, in ns per call, against built-in library calls of the
// same arity and argument kinds through the same binder and machine loop. The peers are a
// small library of this program's own, bound under a built-in name no call here uses and run
// by the table dispatcher "Math" is run by, doing Math's kind of trivial work: a getter (21:
// int, int -> float) against PeerGet (int, int -> float, a minimum), a setter (24: int, int,
// float -> bool) against PeerSet (int, int, float -> bool, a maximum compared), and a call with
// three float out-parameters (14: int, int, ref float x3 -> bool) against PeerOut3 (the same,
// writing the three variables). Goal: at most 1.5 times the peer. A fourth line sets PeerGet
// against Math's MinF (two floats), showing the peer library costs what Math does.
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
#include "vm/hll/libraries/table_dispatcher.h"

namespace {

constexpr int kCalls = 1000000;

// The peer library: Math's trivial bodies over the argument kinds of the 3D calls.
using korv43vm::hll::Ref;
float PeerGet(int a, int b) { return float(b < a ? b : a); }
bool PeerSet(int a, int b, float v) { return v > float(b > a ? b : a); }
bool PeerOut3(int a, int b, Ref<float> x, Ref<float> y, Ref<float> z)
{
  x.Set(float(a));
  y.Set(float(b));
  z.Set(float(a + b));
  return true;
}

constexpr korv43vm::hll::TableRow kPeers[] = {
    korv43vm::hll::Row<&PeerGet>(0, "PeerGet"),
    korv43vm::hll::Row<&PeerSet>(1, "PeerSet"),
    korv43vm::hll::Row<&PeerOut3>(2, "PeerOut3"),
};
static_assert(korv43vm::hll::RowsInPlace(kPeers));

// A built-in name neither this program's calls nor its libraries use.
constexpr const char* kPeerLibrary = "Clipboard";

const char* const kPeerDeclarations = R"(
library Clipboard
  float PeerGet(int, int)
  bool PeerSet(int, int, float)
  bool PeerOut3(int, int, ref float, ref float, ref float)
end
)";

void RegisterLibraries()
{
  engine3d::library::RegisterTorvinEngineLibrary();
  bench::Require(korv43vm::hll::RegisterTable<kPeers>(kPeerLibrary), "the peer library is bound");
}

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
  return std::string(testsupport::wex::kMathLibraryListing) + testsupport::engine3d::TorvinDeclarations() +
         kPeerDeclarations;
}

auto Scene() { return std::make_unique<SScene>(); }

const char* const kGetter = "  PUSH 0\n  PUSH 0\n  CALLHLL TorvinEngine Scene3DLib_GetScaleX\n  POP";
const char* const kMinF = "  F_PUSH 5.0\n  F_PUSH 2.0\n  CALLHLL Math MinF\n  POP";
const char* const kPeerGet = "  PUSH 0\n  PUSH 0\n  CALLHLL Clipboard PeerGet\n  POP";
const char* const kSetter = "  PUSH 0\n  PUSH 0\n  F_PUSH 2.0\n  CALLHLL TorvinEngine Scene3DLib_SetScaleX\n  POP";
const char* const kPeerSet = "  PUSH 0\n  PUSH 0\n  F_PUSH 2.0\n  CALLHLL Clipboard PeerSet\n  POP";
#define BENCH_OUT3_ARGS \
  "  PUSH 0\n  PUSH 0\n  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH_LOCAL_PAGE\n  PUSH f\n  PUSH_LOCAL_PAGE\n  PUSH f\n"
const char* const kOut3 = BENCH_OUT3_ARGS "  CALLHLL TorvinEngine Scene3DLib_GetPos\n  POP";
const char* const kPeerOut3 = BENCH_OUT3_ARGS "  CALLHLL Clipboard PeerOut3\n  POP";
#undef BENCH_OUT3_ARGS

void RunCalls(benchmark::State& state, const std::string& call)
{
  RegisterLibraries();
  RunCallLoop(state, CallLoopListing(Libraries(), call, kCalls), Scene);
  state.counters["ns/call"] = benchmark::Counter(double(kCalls) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_TorvinGetter(benchmark::State& s) { RunCalls(s, kGetter); }
void BM_PeerGetter(benchmark::State& s) { RunCalls(s, kPeerGet); }
void BM_MathGetter(benchmark::State& s) { RunCalls(s, kMinF); }
void BM_TorvinSetter(benchmark::State& s) { RunCalls(s, kSetter); }
void BM_PeerSetter(benchmark::State& s) { RunCalls(s, kPeerSet); }
void BM_TorvinOut3(benchmark::State& s) { RunCalls(s, kOut3); }
void BM_PeerOut3(benchmark::State& s) { RunCalls(s, kPeerOut3); }

// Every row's call goes through a thousand times without a failed call, and the 3D calls
// really reach the instance: the scale set is the scale read, the position comes back; the
// peers answer by their bodies.
void CheckOutputs()
{
  RegisterLibraries();
  for (const char* call : {kGetter, kPeerGet, kMinF, kSetter, kPeerSet, kOut3, kPeerOut3}) {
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
  korv43vm::CHLLArgs peer(3);
  peer[0].SetInt(4);
  peer[1].SetInt(3);
  peer[2].SetFloat(4.5f);
  korv43vm::CHLLNativeValue peerSet, peerGet;
  korv43vm::hll::DispatchTable(kPeers, &peerSet, 1, &peer);
  bench::Require(peerSet.GetBool(), "PeerSet compares with the maximum");
  peer.resize(2);
  korv43vm::hll::DispatchTable(kPeers, &peerGet, 0, &peer);
  bench::Require(peerGet.GetFloat() == 3.0f, "PeerGet gives the minimum");
  bench::Checked("every row's call goes through; 24 then 21 reach the same instance; the peers answer");
}

void Repeat(benchmark::internal::Benchmark* b) { b->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond); }

BENCHMARK(BM_TorvinGetter)->Apply(Repeat);
BENCHMARK(BM_PeerGetter)->Apply(Repeat);
BENCHMARK(BM_MathGetter)->Apply(Repeat);
BENCHMARK(BM_TorvinSetter)->Apply(Repeat);
BENCHMARK(BM_PeerSetter)->Apply(Repeat);
BENCHMARK(BM_TorvinOut3)->Apply(Repeat);
BENCHMARK(BM_PeerOut3)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);  // a loaded machine swings single runs widely
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTorvinEngine call / built-in call of the same arity from the same program loop; goal at most 1.5:\n");
  reporter.PrintMinMedianRatio("getter 21 / PeerGet", "BM_TorvinGetter", "BM_PeerGetter");
  reporter.PrintMinMedianRatio("setter 24 / PeerSet", "BM_TorvinSetter", "BM_PeerSetter");
  reporter.PrintMinMedianRatio("three float out-parameters 14 / PeerOut3", "BM_TorvinOut3", "BM_PeerOut3");
  std::printf("\nThe peer library against Math (two arguments each):\n");
  reporter.PrintMinMedianRatio("PeerGet / MinF", "BM_PeerGetter", "BM_MathGetter");
  benchmark::Shutdown();
  return 0;
}
