// links: parts_engine parts_core foundation testsupport z
// Saving and loading the whole parts state against zlib alone on the same bytes: scene A
// with 10,000 plain parts (each with changed properties, in trees of ten under three
// controllers) saved into a packed int array (SavePackedScene: the stream written, then
// deflated at the default level) against deflating the same uncompressed stream, and
// loaded back into scene A (LoadPackedScene: inflated, then every part and controller made
// again in a fresh scene that is swapped in) against inflating it. Both loads also count the
// pages they touch for the first time. A large load inflates on a worker thread while the
// calling thread reads; the load is also timed on the calling thread alone. The inflate
// takes the very zlib bytes the load inflates, into a buffer it does not clear. Ratios
// are of wall time, and for the two-thread load also of CPU time of the whole process
// (both threads against inflate's one). Before timing, the stream saved, the stream the
// inflate gives and the stream of scene A saved again after each kind of load must be the
// same bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/page_faults.h"
#include "bench/ratio_reporter.h"
#include "bench/zlib_peer.h"
#include "parts/core/scene/save_data.h"
#include "parts/core/scene/save_streams.h"
#include "parts/core/tree/part.h"
#include "testsupport/parts/scoped_parts_engine.h"

namespace {

constexpr int32_t kParts = 10000;

struct Fixture {
  Fixture()
  {
    parts::core::CGUIScene& scene = engine.SceneA();
    for (int32_t c = 0; c < 3; ++c) scene.GetControllers().PushController(900001 + 2 * c, 900000 + 2 * c, -1);
    for (int32_t n = 1; n <= kParts; ++n) {
      parts::core::CGUIComponent& part = *scene.GetOrCreateComponent(n);
      part.SetComponentPos(static_cast<float>(n % 1280), static_cast<float>(n % 720));
      part.GetModel().SetAlpha(n % 256);
      part.GetModel().SetUserValue(n);
    }
    // Trees of ten: the first part of each ten holds the other nine.
    for (int32_t n = 1; n <= kParts; ++n) {
      parts::core::CGUIComponent& head = *scene.GetOrCreateComponent(n - (n - 1) % 10);
      if (&head != scene.FindComponent(n) && head.GetTreeUnit().AttachChild(n)) head.GetModel().AddChild(n);
    }
    parts::core::SaveSceneStream(scene, nullptr, stream);
    parts::core::SavePackedScene(scene, nullptr, packed);
  }

  testsupport::parts::ScopedPartsEngine engine;
  std::vector<uint8_t> stream;
  std::vector<int32_t> packed;
};

Fixture& Shared()
{
  static Fixture fixture;
  return fixture;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& in)
{
  return bench::ZlibDeflate(in.data(), in.size(), Z_DEFAULT_COMPRESSION);
}

void Parts_SaveAll(benchmark::State& state)
{
  Fixture& f = Shared();
  for (auto _ : state) {
    std::vector<int32_t> packed;
    benchmark::DoNotOptimize(parts::core::SavePackedScene(f.engine.SceneA(), nullptr, packed));
  }
}

void Zlib_Deflate(benchmark::State& state)
{
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(Deflate(f.stream));
}

void Parts_LoadSceneA(benchmark::State& state)
{
  Fixture& f = Shared();
  long faults = 0;
  for (auto _ : state) {
    const long before = MinorPageFaults();
    benchmark::DoNotOptimize(
        parts::core::LoadPackedScene(f.engine.SceneA(), f.packed, f.engine.Engine().SaveDataInflater()));
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

// The same load on the calling thread alone (no inflate worker), against the same peer:
// what the worker's overlap gains.
void Parts_LoadSceneA_OneThread(benchmark::State& state)
{
  Fixture& f = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(parts::core::LoadPackedScene(f.engine.SceneA(), f.packed, nullptr));
}

// Inflates the load's own zlib bytes into `out`, of the stream's size; Z_OK on success.
int InflateInto(const Fixture& f, uint8_t* out)
{
  const std::span<const uint8_t> zlib = parts::core::PackedZlibBytes(f.packed);
  uLongf size = static_cast<uLongf>(f.stream.size());
  const int status = uncompress(out, &size, zlib.data(), static_cast<uLong>(zlib.size()));
  return status == Z_OK && size == f.stream.size() ? Z_OK : Z_DATA_ERROR;
}

void Zlib_Inflate(benchmark::State& state)
{
  Fixture& f = Shared();
  long faults = 0;
  for (auto _ : state) {
    const long before = MinorPageFaults();
    std::unique_ptr<uint8_t[]> out(new uint8_t[f.stream.size()]);  // not cleared
    benchmark::DoNotOptimize(InflateInto(f, out.get()));
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

void CheckOutputs()
{
  Fixture& f = Shared();
  const uint64_t saved = bench::Hash(f.stream.data(), f.stream.size());
  std::vector<uint8_t> unpacked;
  bench::Require(parts::core::UnpackSaveData(f.packed, unpacked), "the saved data does not unpack");
  bench::RequireSame(bench::Hash(unpacked.data(), unpacked.size()), saved, "save all / the scene's stream");
  std::vector<uint8_t> inflated(f.stream.size());
  bench::Require(InflateInto(f, inflated.data()) == Z_OK, "inflate of the saved data failed");
  bench::RequireSame(bench::Hash(inflated.data(), inflated.size()), saved, "inflate / the scene's stream");
  const auto resaved = [&] {
    std::vector<uint8_t> again;
    bench::Require(parts::core::SaveSceneStream(f.engine.SceneA(), nullptr, again), "saving the loaded scene failed");
    return bench::Hash(again.data(), again.size());
  };
  bench::Require(parts::core::LoadPackedScene(f.engine.SceneA(), f.packed, f.engine.Engine().SaveDataInflater()),
                 "the two-thread load failed");
  bench::RequireSame(resaved(), saved, "load scene A (two threads): the scene saved again");
  bench::Require(parts::core::LoadPackedScene(f.engine.SceneA(), f.packed, nullptr), "the one-thread load failed");
  bench::RequireSame(resaved(), saved, "load scene A (one thread): the scene saved again");
  bench::Checked("save, inflate and both loads give the scene's stream of " + std::to_string(f.stream.size()) +
                 " bytes");
}

}  // namespace

BENCHMARK(Parts_SaveAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_Deflate)->Unit(benchmark::kMillisecond);
BENCHMARK(Parts_LoadSceneA)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(Parts_LoadSceneA_OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(Zlib_Inflate)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nparts save data of %d parts (%zu bytes, packed into %zu ints) against zlib alone:\n", kParts,
              Shared().stream.size(), Shared().packed.size());
  reporter.PrintRatio("save all / deflate", "Parts_SaveAll", "Zlib_Deflate");
  reporter.PrintRatio("load A, 2 threads / inflate, wall", "Parts_LoadSceneA", "Zlib_Inflate");
  reporter.PrintRatio("load A, 2 threads / inflate, CPU", "Parts_LoadSceneA", "Zlib_Inflate", BestTimeReporter::Cpu);
  reporter.PrintRatio("load A, 1 thread / inflate", "Parts_LoadSceneA_OneThread", "Zlib_Inflate");
  benchmark::Shutdown();
  return 0;
}
