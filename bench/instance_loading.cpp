// links: engine3d_core engine3d_particles testsupport
// Loading 100 instances of a generated model (one object of 2,000 triangles, each model
// under a name of its own, so nothing comes from the cache) through the instance loads of
// a scene. Two questions, each side by side in one run:
//  - frames while loading: the entry thread's frame (the instance list's step and a fixed
//    amount of drawing-like work) while the 100 loads run on the worker, against the same
//    frame over the same 100 instances loaded before; no frame may wait for the worker
//    (goal 1.2);
//  - the loads themselves: 100 loads posted to the worker until it is idle, against the
//    same 100 loads run inline one after another on one thread (goal 1.3).
// Before timing, both ways must load the same models (vertex and face counts, bones).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/instance_list.h"
#include "engine3d/core/loaded_model.h"
#include "foundation/thread/worker.h"
#include "platform/fs/path.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using engine3d::geometry::CInstance;
using Clock = std::chrono::steady_clock;

constexpr int kInstances = 100;
constexpr int kTriangles = 2000;
constexpr int kFrameWork = 50000;  // floats in the frame's working set (fits the core's cache)
constexpr int kFramePasses = 20;   // passes over it per frame

std::string Leaf(int i)
{
  char text[16];
  std::snprintf(text, sizeof text, "m%03d", i);
  return text;
}
std::string ModelName(int i) { return "chara\\" + Leaf(i); }

struct World {
  std::filesystem::path root;
  std::unique_ptr<engine3d::data::CResourceManager> manager;
  std::unique_ptr<engine3d::core::CInstanceJobs> jobs;
  thread::CWorkerThreadManager worker;
  std::vector<float> drawing = std::vector<float>(kFrameWork, 0.5f);

  World()
  {
    root = std::filesystem::temp_directory_path() / ("brenvik-bench-instances-" + std::to_string(::getpid()));
    testsupport::writers::PolModel pol = testsupport::writers::GeneratedPol(kTriangles);
    for (auto& material : pol.materials) material.textures.clear();
    const std::vector<uint8_t> bytes = testsupport::writers::WritePol(pol);
    for (int i = 0; i < kInstances; ++i) {
      const auto file = root / "dev" / "chara" / Leaf(i) / (Leaf(i) + ".pol");
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::filesystem::create_directories(root / "game");
    static struct : korv43vm::IDebugMode {
      bool IsDebugMode() override { return true; }
    } debugOn;
    manager = std::make_unique<engine3d::data::CResourceManager>(nullptr, nullptr, nullptr, &debugOn);
    manager->SetModelLoaders(&engine3d::core::EngineModelLoaders());
    bench::Require(manager->Open(platform::fs::FromNative((root / "game").string()),
                                 platform::fs::FromNative((root / "dev").string())),
                   "the resource folders do not open");
    jobs = std::make_unique<engine3d::core::CInstanceJobs>(manager.get());
    bench::Require(worker.Start(), "the worker does not start");
  }
  ~World()
  {
    worker.Clear();
    jobs.reset();
    manager.reset();
    std::filesystem::remove_all(root);
  }

  // A list of 100 model instances, their loads started (posted, or run inline).
  std::unique_ptr<engine3d::core::CInstanceList> StartLoads(bool async)
  {
    auto list = std::make_unique<engine3d::core::CInstanceList>(&worker, *jobs, async);
    for (int i = 0; i < kInstances; ++i) {
      CInstance& instance = *list->Get(list->CreateInstance(nullptr));
      instance.type = CInstance::kPolygonSeparate;
      list->Loader().LoadByName(instance, ModelName(i));
    }
    return list;
  }
  // Lets every model go, so that the next loads read them again.
  void Forget(std::unique_ptr<engine3d::core::CInstanceList>& list)
  {
    worker.WaitUntilIdle();
    list.reset();
    manager->ClearCaches();
  }

  // One frame of the entry thread.
  float Frame(engine3d::core::CInstanceList* list)
  {
    if (list) {
      list->Update(16, 1);
      list->IsLoading();
    }
    float sum = 0.0f;
    for (int pass = 0; pass < kFramePasses; ++pass)
      for (const float value : drawing) sum += value * 1.0001f;
    return sum;
  }
};

World& TheWorld()
{
  static World world;
  return world;
}

// What the 100 loads gave, model by model.
std::vector<std::string> Summary(const engine3d::core::CInstanceList& list)
{
  std::vector<std::string> out;
  for (const CInstance* instance : list.Instances()) {
    const engine3d::models::CPolyData* model = engine3d::core::PolyDataOf(*instance);
    out.push_back(model ? std::to_string(model->GetPositions().size()) + "/" + std::to_string(model->GetFaceCount()) +
                              "/" + std::to_string(model->GetBones().size())
                        : "none");
  }
  return out;
}

// The mean frame time while the loads run, or of the same 100 instances loaded before.
void FramesRow(benchmark::State& state, bool loading)
{
  World& w = TheWorld();
  for (auto _ : state) {
    auto list = w.StartLoads(loading);
    int frames = 0;
    double seconds = 0.0;
    // Frames until the loads are done, at least 20.
    while (frames < 20 || list->IsLoading()) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(w.Frame(list.get()));
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
      ++frames;
    }
    state.SetIterationTime(seconds / frames);
    w.Forget(list);
  }
}

void BM_FrameWhileLoading(benchmark::State& state) { FramesRow(state, true); }
void BM_FrameWithoutLoading(benchmark::State& state) { FramesRow(state, false); }

void BM_LoadsOnTheWorker(benchmark::State& state)
{
  World& w = TheWorld();
  for (auto _ : state) {
    const auto start = Clock::now();
    auto list = w.StartLoads(true);
    w.worker.WaitUntilIdle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    w.Forget(list);
  }
}

void BM_LoadsInline(benchmark::State& state)
{
  World& w = TheWorld();
  for (auto _ : state) {
    const auto start = Clock::now();
    auto list = w.StartLoads(false);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    w.Forget(list);
  }
}

void Repeat(benchmark::internal::Benchmark* b) { b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3); }

BENCHMARK(BM_FrameWhileLoading)->Apply(Repeat);
BENCHMARK(BM_FrameWithoutLoading)->Apply(Repeat);
BENCHMARK(BM_LoadsOnTheWorker)->Apply(Repeat);
BENCHMARK(BM_LoadsInline)->Apply(Repeat);

void CheckOutputs()
{
  World& w = TheWorld();
  auto posted = w.StartLoads(true);
  w.worker.WaitUntilIdle();
  bench::Require(!posted->IsLoading(), "loads still pending after the worker went idle");
  const std::vector<std::string> ours = Summary(*posted);
  w.Forget(posted);
  auto inline_ = w.StartLoads(false);
  const std::vector<std::string> peer = Summary(*inline_);
  w.Forget(inline_);
  bench::Require(ours.size() == size_t(kInstances) && ours.front() != "none", "the models do not load");
  bench::RequireSame(ours, peer, "the models loaded");
  bench::RequireSame(w.Frame(nullptr), w.Frame(nullptr), "the frame's work");
  bench::Checked("the worker's loads give the same 100 models as the inline ones");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\n100 model instances loading; frame while loading / frame without (goal 1.2), loads on the worker /\n"
      "the same loads inline one after another (goal 1.3):\n");
  reporter.PrintMinMedianRatio("frame while loading", "BM_FrameWhileLoading", "BM_FrameWithoutLoading");
  reporter.PrintMinMedianRatio("loads on the worker", "BM_LoadsOnTheWorker", "BM_LoadsInline");
  benchmark::Shutdown();
  return 0;
}
