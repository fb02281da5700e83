// links: engine3d_data graphics_surfacefactory testsupport
// A cache hit of the 3D resource manager: GetPolyData of a cached model and the caller's
// release, against a std::unordered_map look-up of the same key, over 1,000 models named
// as models are ("chara\\c0001"). Two rows of ours: the model also held elsewhere (an
// instance keeps it: the release leaves two holders), and held by nobody else (the
// release leaves the cache alone and marks the key unused for the frame's purge). Before
// timing, every hit must give the object the map holds, and no hit may load anything.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/data/resource_manager.h"
#include "platform/fs/path.h"
#include "testsupport/writers/oqr_writer.h"

namespace {

using engine3d::data::CModelData;
using engine3d::data::CResourceManager;

constexpr int kModels = 1000;
// One benchmark iteration is a whole pass over this many keys, so the reported time is for 100,000
// hits, and the rows multiply their iteration count by it to give items per second.
constexpr int kHits = 100000;

class CBenchModel final : public CModelData {};

// Stands in for the real loaders: the archive bytes are ignored and an empty model is returned, so
// the cache is filled without any parsing.
class CBenchLoaders final : public engine3d::data::IModelLoaders {
public:
  CModelData* LoadPolyData(CResourceManager&, const std::string&, std::span<const uint8_t>, IEXTreeReader*,
                           const std::string&, int) override
  {
    // CheckOutputs compares this count before and after its hits to prove that they came from the
    // cache.
    ++loads;
    return new CBenchModel;
  }
  CModelData* LoadMotionData(const std::string&, std::span<const uint8_t>, IEXTreeReader*) override { return nullptr; }
  void RebindTextures(CModelData*, IEXTreeReader*) override {}
  void ReloadMotionData(CModelData*, IEXTreeReader*) override {}
  IInterface* LoadParticleEffect(CResourceManager&, const std::string&, const std::string&,
                                 std::span<const uint8_t>) override
  {
    return nullptr;
  }
  void SetParticleSound(IInterface*, IMemory*) override {}
  int loads = 0;
};

// Pads the number to four digits: 7 gives "chara\c0007", and the last model, 999, gives
// "chara\c0999".
std::string ModelName(int i)
{
  char text[32];
  std::snprintf(text, sizeof text, "chara\\c%04d", i);
  return text;
}

struct World {
  std::filesystem::path root;
  CBenchLoaders loaders;
  std::unique_ptr<CResourceManager> manager;
  std::vector<std::string> names;  // the timed sequence of keys
  std::vector<CModelData*> held;   // one reference each, kept "by an instance"
  std::unordered_map<std::string, CModelData*> map;

  World()
  {
    // The process id keeps two runs at the same time from sharing, and deleting, one folder.
    root = std::filesystem::temp_directory_path() / ("brenvik-bench-3dcache-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Data");
    std::vector<testsupport::writers::OQREntry> entries;
    for (int i = 0; i < kModels; ++i) {
      const std::string name = ModelName(i);
      entries.push_back({engine3d::data::MakePolyFilePath(name), {1, 2, 3}, 1, {}});
    }
    const auto bytes = testsupport::writers::OQRArchive(2, entries);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Open reads the archive.
    std::ofstream(root / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    manager = std::make_unique<CResourceManager>(nullptr, nullptr, nullptr, nullptr);
    manager->SetModelLoaders(&loaders);
    bench::Require(
        manager->Open(platform::fs::FromNative(root.string()), platform::fs::FromNative((root / "dev").string())),
        "the archive does not open");
    for (int i = 0; i < kModels; ++i) {
      const std::string name = ModelName(i);
      CModelData* model = manager->GetPolyData(name, 0);
      bench::Require(model != nullptr, "model " + name + " does not load");
      held.push_back(model);
      map.emplace(name, model);
    }
    // A fixed seed gives the same key order in each run. The low bits of such a generator repeat
    // quickly, so the index is taken from bit 8 up: the first step gives x = 3554416254, x >> 8 =
    // 13884438, and so model 438.
    uint32_t x = 12345;
    for (int i = 0; i < kHits; ++i) {
      x = x * 1103515245u + 12345u;
      names.push_back(ModelName(int((x >> 8) % kModels)));
    }
  }
  ~World()
  {
    // The references go back while the manager is still alive; the manager then goes before the
    // loaders it was given a pointer to, and the folder last.
    for (CModelData* model : held) model->Release();
    manager.reset();
    std::filesystem::remove_all(root);
  }
};

// Built on the first call, which CheckOutputs makes, so filling the cache is never timed. The rows
// share it and must leave its reference counts as they found them.
World& TheWorld()
{
  static World world;
  return world;
}

// Adding up the addresses gives each look-up a used result and a total to compare with MapHits;
// unsigned wrap-around is the same on both sides.
uintptr_t OurHits(World& w)
{
  uintptr_t sum = 0;
  for (const std::string& name : w.names) {
    CModelData* model = w.manager->GetPolyData(name, 0);
    sum += reinterpret_cast<uintptr_t>(model);
    // Gives back the reference GetPolyData handed out; without this the count would grow with each
    // hit.
    model->Release();
  }
  return sum;
}

// A missing key adds 0, which would make the total differ from that of OurHits.
uintptr_t MapHits(World& w)
{
  uintptr_t sum = 0;
  for (const std::string& name : w.names) {
    auto it = w.map.find(name);
    sum += it == w.map.end() ? 0 : reinterpret_cast<uintptr_t>(it->second);
  }
  return sum;
}

void BM_CacheHitHeldElsewhere(benchmark::State& state)
{
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(OurHits(w));
  state.SetItemsProcessed(state.iterations() * kHits);
}

// The instances let go first: each release leaves only the cache and marks the key.
void BM_CacheHitMarking(benchmark::State& state)
{
  World& w = TheWorld();
  for (CModelData* model : w.held) model->Release();
  for (auto _ : state) benchmark::DoNotOptimize(OurHits(w));
  // Takes back the references dropped above, through pointers that stayed in held. The library may
  // call this function several times, and World's destructor releases each model once more.
  for (CModelData* model : w.held) model->AddRef();
  state.SetItemsProcessed(state.iterations() * kHits);
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
  World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(MapHits(w));
  state.SetItemsProcessed(state.iterations() * kHits);
}

void Repeat(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->MinTime(0.2); }

BENCHMARK(BM_CacheHitHeldElsewhere)->Apply(Repeat);
BENCHMARK(BM_CacheHitMarking)->Apply(Repeat);
BENCHMARK(BM_UnorderedMapLookup)->Apply(Repeat);

void CheckOutputs()
{
  World& w = TheWorld();
  const int loads = w.loaders.loads;
  bench::RequireSame(loads, kModels, "models loaded while filling the cache");
  for (int i = 0; i < kModels; ++i) {
    const std::string name = ModelName(i);
    CModelData* model = w.manager->GetPolyData(name, 0);
    bench::RequireSame(model, w.map.at(name), "the cached object of " + name);
    model->Release();
  }
  // The loop above tests each key once; this covers the shuffled sequence that is timed.
  bench::RequireSame(OurHits(w), MapHits(w), "the sum of the timed hits");
  bench::RequireSame(w.loaders.loads, loads, "loads during hits");
  bench::Checked("every hit gives the object the map holds for its key, and nothing is loaded again");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\ncache hit (GetPolyData + the caller's Release: the cache's lock, its hash look-up and the object's\n"
      "count changed twice under the object's lock) / std::unordered_map find of the same key; goal 2.0:\n");
  // The names must match the registered functions exactly; if either row did not run, for example
  // because of a filter, no line is printed.
  reporter.PrintMinMedianRatio("hit, model held elsewhere", "BM_CacheHitHeldElsewhere", "BM_UnorderedMapLookup");
  reporter.PrintMinMedianRatio("hit, release marks for the purge", "BM_CacheHitMarking", "BM_UnorderedMapLookup");
  benchmark::Shutdown();
  return 0;
}
