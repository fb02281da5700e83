// links: devtools_host
// What the debug plug-in host adds to each pass of the game's message pump while no tool
// is open: its turn for the bridges (PumpTools) and one private window message handed
// on (DispatchWindowMessage), with the demo's support library loaded and eight rows in
// use, against the same pass without the host. A frame of the demo takes milliseconds;
// the host's share of it is the difference of the two rows.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/ratio_reporter.h"
#include "devtools/host/debug_plugin.h"

namespace {

class CIdleTool final : public korv40::IHelvoDebugPlugin, public korv40::IBridgeMessages {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool Init() override { return true; }
  bool Show() override { return true; }
  bool Close() override { return true; }
  const char* GetMenuCaption() override { return "tool"; }
  void* GetInterface(const GUID*) override { return nullptr; }
  void OnWindowMessage(uint32_t message, int64_t lParam) override { benchmark::DoNotOptimize(message + lParam); }
  void Pump() override { benchmark::DoNotOptimize(this); }
};

CIdleTool g_tool;

// The demo's game folder beside this program's folder in the build tree.
std::string DemoGameFolder()
{
  char self[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? size_t(n) : 0);
  path.erase(path.rfind('/'));  // bench
  path.erase(path.rfind('/'));  // the build tree
  return path + "/demo/game";
}

korv40::CDebugPlugin& LoadedHost()
{
  static korv40::CDebugPlugin host = [] {
    korv40::CDebugPlugin::SPorts ports;
    ports.gameFolder = DemoGameFolder();
    ports.tell = [](const std::string& text) { std::fprintf(stderr, "host: %s\n", text.c_str()); };
    for (const char* name : {"ZdAnalysis", "ZdVariable", "ZdNewParts", "ZdNewLogViewer", "ZdNewSound"}) {
      ports.builtIns[name] = [](uintptr_t) { return korv40::CDebugPlugin::SBuiltIn{&g_tool, &g_tool}; };
    }
    return korv40::CDebugPlugin(std::move(ports));
  }();
  return host;
}

// The rest of a pump pass that both rows share: a little work standing for the pass.
int g_work = 0;
void RestOfPass()
{
  for (int i = 0; i < 16; ++i) benchmark::DoNotOptimize(g_work += i);
}

void BM_PumpPassWithHost(benchmark::State& state)
{
  korv40::CDebugPlugin& host = LoadedHost();
  for (auto _ : state) {
    host.PumpTools();
    host.DispatchWindowMessage(1, 0x500, 0, 3);
    RestOfPass();
  }
}
BENCHMARK(BM_PumpPassWithHost);

void BM_PumpPassWithoutHost(benchmark::State& state)
{
  for (auto _ : state) RestOfPass();
}
BENCHMARK(BM_PumpPassWithoutHost);

}  // namespace

int main(int argc, char** argv)
{
  korv40::CDebugPlugin& host = LoadedHost();
  if (!host.LoadPlugins(1) || host.Count() != 8) {
    std::fprintf(stderr, "the demo's support library did not load from %s\n", DemoGameFolder().c_str());
    return 1;
  }
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nThe host's turn per pump pass (absolute difference; a demo frame is milliseconds):\n");
  reporter.PrintRatio("pass with host / without", "BM_PumpPassWithHost", "BM_PumpPassWithoutHost");
  host.ReleasePlugins();
  benchmark::Shutdown();
  return 0;
}
