// links: foundation z
// The compression wrappers against calling zlib directly on the same 1 MiB buffer.
// After the table it prints wrapper time / raw time for each pair.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/ratio_reporter.h"
#include "bench/zlib_peer.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"

namespace {

constexpr int kSize = 1 << 20;

// Text-like data that compresses to roughly a third: words from a small vocabulary
// picked by a fixed generator, with numbers mixed in.
const std::vector<uint8_t>& Source()
{
  static const std::vector<uint8_t> bytes = [] {
    static const char* const kWords[] = {"scene", "message", "sprite", "volume", "window", "name", "0",
                                         "title", "load",    "save",   "jump",   "call",   "and",  "\n"};
    std::vector<uint8_t> out;
    uint32_t x = 12345;
    while (out.size() < kSize) {
      x = x * 1103515245u + 12345u;
      const char* word = kWords[(x >> 16) % 14];
      out.insert(out.end(), word, word + std::string(word).size());
      out.push_back(static_cast<uint8_t>(' ' + ((x >> 8) & 15)));
    }
    out.resize(kSize);
    return out;
  }();
  return bytes;
}

std::vector<uint8_t> RawCompress(int level) { return bench::ZlibDeflate(Source().data(), kSize, level); }

void RawDeflate(benchmark::State& state)
{
  const int level = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RawCompress(level));
  state.SetBytesProcessed(state.iterations() * kSize);
}

const GUID& GuidFor(int level)
{
  switch (level) {
  case 0: return feldor::kZlibCompressorStoredGuid;
  case 1: return feldor::kZlibCompressorFastGuid;
  case 9: return feldor::kZlibCompressorBestGuid;
  default: return feldor::kZlibCompressorDefaultGuid;
  }
}

void WrapperDeflate(benchmark::State& state)
{
  const int level = static_cast<int>(state.range(0));
  auto* compressor = static_cast<ICompressor*>(feldor::CreateZlibInterface(GuidFor(level)));
  const auto& src = Source();
  for (auto _ : state) {
    IMemory* out = compressor->Compress(src.data(), kSize);
    benchmark::DoNotOptimize(out->GetData());
    out->Release();
  }
  compressor->Release();
  state.SetBytesProcessed(state.iterations() * kSize);
}

void RawInflate(benchmark::State& state)
{
  const auto packed = RawCompress(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(kSize);
  for (auto _ : state) {
    z_stream s{};
    inflateInit(&s);
    s.next_in = const_cast<Bytef*>(packed.data());
    s.avail_in = static_cast<uInt>(packed.size());
    s.next_out = out.data();
    s.avail_out = kSize;
    benchmark::DoNotOptimize(inflate(&s, Z_FINISH));
    inflateEnd(&s);
  }
  state.SetBytesProcessed(state.iterations() * kSize);
}

void WrapperInflate(benchmark::State& state)
{
  const auto packed = RawCompress(static_cast<int>(state.range(0)));
  std::vector<uint8_t> out(kSize);
  IDecompressor* decompressor = feldor::CreateZlibDecompressor();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        decompressor->Decompress(out.data(), kSize, packed.data(), static_cast<int>(packed.size())));
  decompressor->Release();
  state.SetBytesProcessed(state.iterations() * kSize);
}

}  // namespace

BENCHMARK(RawDeflate)->Arg(-1)->Arg(0)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WrapperDeflate)->Arg(-1)->Arg(0)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RawInflate)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WrapperInflate)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nwrapper / raw zlib on the same 1 MiB buffer (compressed to %zu bytes at the default level):\n",
              RawCompress(-1).size());
  const char* const kPairs[][3] = {{"deflate level -1", "WrapperDeflate/-1", "RawDeflate/-1"},
                                   {"deflate level 0", "WrapperDeflate/0", "RawDeflate/0"},
                                   {"deflate level 1", "WrapperDeflate/1", "RawDeflate/1"},
                                   {"deflate level 9", "WrapperDeflate/9", "RawDeflate/9"},
                                   {"inflate", "WrapperInflate/-1", "RawInflate/-1"}};
  for (const auto& pair : kPairs) {
    const auto w = reporter.times.find(pair[1]);
    const auto r = reporter.times.find(pair[2]);
    if (w != reporter.times.end() && r != reporter.times.end() && r->second > 0)
      std::printf("  %-18s %.3f\n", pair[0], w->second / r->second);
  }
  benchmark::Shutdown();
  return 0;
}
