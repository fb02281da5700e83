// links: engine3d_core engine3d_particles engine3d_renderer graphics_glrenderer graphics_graph graphics_surfacefactory graphics_decodecg platform_gpu platform graphics_spriteengine graphics_viewtrans demo_scene3d foundation contracts
// pkg-config: epoxy
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_scene.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "demo/tools/scene3d/demo_scene3d.h"
#include "engine3d/core/app_object.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/core/model_registry.h"
#include "engine3d/core/scene_instances.h"
#include "engine3d/core/scene_view.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/fs/path.h"
#include "platform/gpu/gl_calls.h"

namespace {

constexpr int kW = 1280, kH = 720;
using Clock = std::chrono::steady_clock;
using engine3d::geometry::CInstance;
namespace scene = demo::scene3d;

struct SFixedClock final : korv43vm::ITimer {
  unsigned Get() override { return now; }
  unsigned now = 1000;
};

struct SNoDebug final : korv43vm::IDebugMode {
  bool IsDebugMode() override { return false; }
};

// The demo's harbour as its program sets it up, drawn by the 3D application's own
// renderer into a 1280 x 720 target.
struct SOurScene {
  SOurScene() : gl(kW, kH)
  {
    root = std::filesystem::temp_directory_path() / ("brenvik-demo3d-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "game" / "Data");
    std::filesystem::create_directories(root / "dev");
    const std::vector<uint8_t> archive = scene::Archive();
    std::ofstream(root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    CreateSurfaceFactory();
    CreateDecodeCG();

    engine3d::core::CApp::SServices services;
    services.registry = [this] { return &registry; };
    services.graphEngine = [this]() -> IGraphEngine* {
      gl.engine->AddRef();
      return gl.engine;
    };
    services.makeResources = [this] { return MakeResources(); };
    services.clock = [this]() -> korv43vm::ITimer* { return &clock; };
    services.reportError = [](const std::string& text) { std::fprintf(stderr, "3D error: %s\n", text.c_str()); };
    app = std::make_unique<engine3d::core::CApp>(plugins, std::move(services));
    index = app->CreatePlugin();
    bench::Require(index >= 0, "a 3D plug-in");
    layer = plugins.GetPlugin(index);
    bench::Require(layer && layer->renderer, "a 3D plug-in with a renderer");

    engine3d::renderer::CCassorEngine& engine = layer->renderer->Engine();
    engine3d::renderer::SSceneSettings& s = engine.Model().Settings();
    s.shadowMode = 3;
    s.lightDirection = {0.5f, -1.0f, 0.7f};
    s.camera.pitch = -12.0f;
    s.camera.position = {-1.5f, 3.0f, -9.0f};
    s.viewport = {0, 0, kW, kH};
    engine.Model().SetProjection(0.1f, kW, kH, 100.0f, 60.0f);
    app->SetDrawMode(index, 2);
    Load(CInstance::kLight, scene::kLight, {0, 0, 0});
    const int harbour = Load(CInstance::kPolygon, scene::kHarbour, {0, 0, 0});
    const int sailor = Load(CInstance::kMotion, scene::kSailor, {-1, 1, 2});
    spray = Load(CInstance::kParticle, scene::kSpray, {1.5f, 0, 0});
    Instances().Get(harbour)->drawOptions[0] = 1;
    Instances().Get(sailor)->drawOptions[1] = 1;
    for (int frame = 0; frame < 600 && (frame < 2 || Loading()); ++frame) {
      bench::Require(Frame(), "a frame while loading");
      if (Loading()) app->Worker().WaitUntilIdle();
    }
    bench::Require(!Loading(), "the harbour loads");
    for (int i = 0; i < 3; ++i) bench::Require(Frame(), "a settled frame");
  }

  std::unique_ptr<engine3d::data::CResourceManager> MakeResources()
  {
    auto factory = common::CRef<ISurfaceFactory>::Adopt(GetSurfaceFactory());
    auto decoder = common::CRef<IDecodeCG2>::Adopt(GetDecodeCG());
    auto resources =
        std::make_unique<engine3d::data::CResourceManager>(factory.Get(), &graph, decoder.Get(), &debug);
    if (!resources->Open(platform::fs::FromNative((root / "game").string()),
                         platform::fs::FromNative((root / "dev").string())))
      return nullptr;
    return resources;
  }

  engine3d::core::CInstanceList& Instances()
  {
    return dynamic_cast<engine3d::core::CSceneInstances&>(layer->renderer->Engine().Model().Instances()).List();
  }
  int Load(int type, const char* name, math3d::S3D at)
  {
    engine3d::core::CInstanceList& list = Instances();
    const int n = list.CreateInstance(nullptr);
    CInstance& instance = *list.Get(n);
    instance.type = type;
    bench::Require(list.Loader().LoadByName(instance, name), std::string("loading ") + name);
    instance.SetPos(at.x, at.y, at.z);
    return n;
  }
  engine3d::core::CSceneView* View()
  {
    return dynamic_cast<engine3d::core::CSceneView*>(layer->renderer->Engine().View());
  }
  bool Loading()
  {
    engine3d::core::CSceneView* view = View();
    if (layer->renderer->Engine().IsLoading() || !view) return true;
    return view->Instances().IsLoading();
  }

  // One frame: the application's step (every scene's model), the layer's view build, then
  // its draw into the output target, to the end of the raster.
  bool Frame()
  {
    glrenderer::CGraphEngine* e = gl.engine;
    if (!output) {
      output = e->CreateRenderTarget();
      if (!output->Create(kW, kH, 1, 1, 0)) return false;
    }
    bool ok = registry.UpdateAll();
    if (!ok) std::fprintf(stderr, "update failed\n");
    ok = ok && layer->Build();
    if (!ok) std::fprintf(stderr, "build failed\n");
    ok = ok && e->BeginFrame();
    e->ResetRenderState();
    ok = ok && e->SetBackBufferTarget() && output->BeginDraw() && e->ClearTargetAndDepth(0xFF000000u, 1.0f);
    ok = ok && layer->Draw();
    if (!ok) std::fprintf(stderr, "draw failed\n");
    ok = output->EndDraw() && ok;
    ok = e->EndFrame() && ok;
    platform::gpu::Finish();
    return ok;
  }

  std::filesystem::path root;
  bench::CGlScene gl;
  graph::CGraph graph;
  SNoDebug debug;
  SFixedClock clock;
  engine3d::core::CModelRegistry registry;
  engine3d::core::CScene3DPlugins plugins;
  std::unique_ptr<engine3d::core::CApp> app;
  int32_t index = -1;
  engine3d::core::CLayerPlugin* layer = nullptr;
  int spray = -1;
  glrenderer::CRenderTarget* output = nullptr;
};

SOurScene& Ours()
{
  static SOurScene* s = new SOurScene;
  return *s;
}

void BM_Demo3DFrame(benchmark::State& state)
{
  SOurScene& s = Ours();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool ok = s.Frame();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    if (!ok) state.SkipWithError("frame failed");
  }
}

BENCHMARK(BM_Demo3DFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv)
{
  setenv("LP_NUM_THREADS", "0", 0);
  std::printf("LP_NUM_THREADS=%s\n", std::getenv("LP_NUM_THREADS"));
  SOurScene& s = Ours();
  auto* view = s.View();
  std::printf("instances %zu\n", view->Instances().GetSize());
  for (auto* t : s.gl.engine->RenderTargets().Objects()) std::printf("target %d x %d\n", t->GetWidth(), t->GetHeight());
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
