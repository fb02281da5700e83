// links: vm testsupport
// Loading a large generated program image (10,000 functions, 2,000 structs, 1 MiB of
// code) against the raw inflate of the same body into a new heap block, the floor any
// loader pays; warm and on a trimmed heap. Both sides make and free what they load inside
// the timed loop. Before timing, the inflate must give the body's bytes and the load every
// function, struct, text and code byte the body holds.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/page_faults.h"
#include "bench/ratio_reporter.h"
#include "foundation/feldor/compressor.h"
#include "testsupport/wex/records.h"
#include "vm/image/wex_file.h"

using namespace testsupport::wex;

namespace {

// "prefix" + number, built by appending: GCC 12 misreads the operator+ form at -O3.
std::string Named(const char* prefix, size_t n)
{
  std::string s = prefix;
  s += std::to_string(n);
  return s;
}

const Bytes& Body()
{
  static const Bytes body = [] {
    ByteWriter w;
    ChunkVersion(w, 8);
    std::vector<StructRecord> structs(2000);
    for (size_t s = 0; s < structs.size(); ++s) {
      structs[s].name = Named("Struct", s);
      for (int m = 0; m < 4; ++m) structs[s].members.emplace_back().name = Named("member", size_t(m));
    }
    ChunkStructs(w, structs);
    ByteWriter code;
    while (code.Size() < (1u << 20)) code.U16(0).I32(static_cast<int32_t>(code.Size())).U16(1);
    std::vector<FunctionRecord> functions(10000);
    for (size_t f = 0; f < functions.size(); ++f) {
      functions[f].address = static_cast<int32_t>(f * 100);
      functions[f].name = Named("Struct", f % 2000) + Named("@method", f);
      functions[f].argumentSlots = 2;
      for (int v = 0; v < 5; ++v) functions[f].variables.emplace_back().name = Named("v", size_t(v));
    }
    ChunkFunctions(w, functions);
    std::vector<std::string> strings;
    for (int i = 0; i < 5000; ++i) strings.push_back(Named("string constant ", size_t(i)));
    ChunkTexts(w, "STR0", strings);
    ChunkCode(w, code.Data());
    ChunkValue(w, "MAIN", 0);
    return w.Take();
  }();
  return body;
}

const Bytes& File()
{
  static const Bytes file = MakeImageFile(Body());
  return file;
}

// Arg 1 runs each iteration on a trimmed heap, as the first load in a process does.
void Prepare(benchmark::State& state)
{
  if (state.range(0) == 0) return;
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

void BM_ImageLoad(benchmark::State& state)
{
  const Bytes& file = File();
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    korv43vm::CWexFile image;
    if (!image.LoadFromMemory(file.data(), file.size(), "bench.wex")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.Functions().data());
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Body().size()));
  state.counters["body_MiB"] = static_cast<double>(Body().size()) / (1 << 20);
}

void BM_RawInflate(benchmark::State& state)
{
  const Bytes& file = File();
  IDecompressor* zlib = feldor::CreateZlibDecompressor();
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    // A heap block as the loader's, not zero-filled first: inflate fills every byte.
    std::unique_ptr<uint8_t[]> out(new uint8_t[Body().size()]);
    if (!DecompressExact(*zlib, out.get(), static_cast<int>(Body().size()), file.data() + 16,
                         static_cast<int>(file.size() - 16)))
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.get());
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  zlib->Release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Body().size()));
}

void CheckOutputs()
{
  const Bytes& file = File();
  IDecompressor* zlib = feldor::CreateZlibDecompressor();
  std::vector<uint8_t> out(Body().size());
  bench::Require(DecompressExact(*zlib, out.data(), static_cast<int>(out.size()), file.data() + 16,
                                 static_cast<int>(file.size() - 16)),
                 "inflate failed");
  zlib->Release();
  bench::RequireSame(bench::Hash(out.data(), out.size()), bench::Hash(Body().data(), Body().size()),
                     "inflate: the body's bytes");
  korv43vm::CWexFile image;
  bench::Require(image.LoadFromMemory(file.data(), file.size(), "bench.wex"), "load failed");
  bench::RequireSame(image.Functions().size(), size_t{10000}, "functions loaded");
  bench::RequireSame(image.Structs().size(), size_t{2000}, "structs loaded");
  bench::RequireSame(image.Strings().Count(), size_t{5000}, "texts loaded");
  bench::Require(image.Code().size() >= (1u << 20), "the code was not loaded whole");
  bench::RequireSame(std::string(image.Functions().back().name), Named("Struct", 9999 % 2000) + Named("@method", 9999),
                     "the last function's name");
  bench::Checked("the inflate gives the body; the load holds its 10,000 functions, 2,000 structs, 5,000 texts");
}

}  // namespace

void Repeat(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3); }

BENCHMARK(BM_ImageLoad)->Apply(Repeat);
BENCHMARK(BM_RawInflate)->Apply(Repeat);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nimage load / (heap block of the body + inflate), both freed in the timing; goal 1.5:\n");
  reporter.PrintMinMedianRatio("image load warm", "BM_ImageLoad/0", "BM_RawInflate/0");
  reporter.PrintMinMedianRatio("image load cold (trimmed heap)", "BM_ImageLoad/1", "BM_RawInflate/1");
  benchmark::Shutdown();
  return 0;
}
