// links: vm testsupport
// Loading a large generated program image (10,000 functions, 2,000 structs, 1 MiB of
// code) against the raw inflate of the same body, the floor any loader pays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "foundation/compress/compressor.h"
#include "testsupport/program/records.h"
#include "vm/image/wex_file.h"

using namespace testsupport::wex;

namespace {

const Bytes& Body()
{
  static const Bytes body = [] {
    ByteWriter w;
    ChunkVersion(w, 8);
    std::vector<StructRecord> structs(2000);
    for (size_t s = 0; s < structs.size(); ++s) {
      structs[s].name = "Struct" + std::to_string(s);
      for (int m = 0; m < 4; ++m) structs[s].members.push_back({.name = "member" + std::to_string(m), .type = 10});
    }
    ChunkStructs(w, structs);
    ByteWriter code;
    while (code.Size() < (1u << 20)) code.U16(0).I32(static_cast<int32_t>(code.Size())).U16(1);
    std::vector<FunctionRecord> functions(10000);
    for (size_t f = 0; f < functions.size(); ++f) {
      functions[f].address = static_cast<int32_t>(f * 100);
      functions[f].name = "Struct" + std::to_string(f % 2000) + "@method" + std::to_string(f);
      functions[f].argumentSlots = 2;
      for (int v = 0; v < 5; ++v) functions[f].variables.push_back({.name = "v" + std::to_string(v), .type = 10});
    }
    ChunkFunctions(w, functions);
    std::vector<std::string> strings;
    for (int i = 0; i < 5000; ++i) strings.push_back("string constant " + std::to_string(i));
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

void BM_ImageLoad(benchmark::State& state)
{
  const Bytes& file = File();
  for (auto _ : state) {
    korv43vm::CWexFile image;
    if (!image.LoadFromMemory(file.data(), file.size(), "bench.wex")) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.Functions().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Body().size()));
  state.counters["body_MiB"] = static_cast<double>(Body().size()) / (1 << 20);
}

void BM_RawInflate(benchmark::State& state)
{
  const Bytes& file = File();
  IDecompressor* zlib = feldor::CreateZlibDecompressor();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out.assign(Body().size(), 0);
    if (!DecompressExact(*zlib, out.data(), static_cast<int>(out.size()), file.data() + 16,
                         static_cast<int>(file.size() - 16)))
      state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(out.data());
  }
  zlib->Release();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Body().size()));
}

}  // namespace

BENCHMARK(BM_ImageLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
