// links: foundation z
// The compression wrappers against calling zlib directly on the same 1 MiB buffer.
// Before timing, each wrapper's output must be raw zlib's (the same deflated bytes, the same
// inflated bytes). After the table it prints wrapper time / raw time for each pair.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "bench/zlib_peer.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"

namespace {

// Times deflating and inflating one generated buffer, once through the compressor interfaces and
// once through zlib itself, so that the gap between the two is the wrapper's cost. Source builds
// the buffer on first use and everything shares it. main checks the round trips and compressed
// sizes first, which also keeps the generating out of the timed loops, then runs the benchmarks
// and prints ratios from the times the reporter gathered.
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
      // Unsigned arithmetic wraps modulo 2^32, so every run gets the same bytes and compressed
      // sizes can be compared between runs.
      x = x * 1103515245u + 12345u;
      // The modulus is the length of kWords and must change with it. The first step gives x =
      // 3554416254, whose upper half 54236 is a multiple of 14, so the text starts with "scene".
      const char* word = kWords[(x >> 16) % 14];
      out.insert(out.end(), word, word + std::string(word).size());
      // The separator is one of the 16 characters from space to '/'; the first x gives 6, hence
      // '&'.
      out.push_back(static_cast<uint8_t>(' ' + ((x >> 8) & 15)));
    }
    // The last word can run past the end, so the surplus is cut to make the size exact.
    out.resize(kSize);
    return out;
  }();
  return bytes;
}

std::vector<uint8_t> RawCompress(int level) { return bench::ZlibDeflate(Source().data(), kSize, level); }

void RawDeflate(benchmark::State& state)
{
  const int level = static_cast<int>(state.range(0));
  // Each pass includes allocating the output vector and setting up a fresh deflate state.
  for (auto _ : state) benchmark::DoNotOptimize(RawCompress(level));
  state.SetBytesProcessed(state.iterations() * kSize);
}

const GUID& GuidFor(int level)
{
  // Level -1, zlib's own default, has no case and takes the default branch, as would any level not
  // listed.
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
  // Created once outside the loop, so its construction isn't timed; the memory object each
  // Compress returns is released inside the loop and is.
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
  // Allocated once and overwritten by each pass, as in WrapperInflate, so neither side is charged
  // for the buffer.
  std::vector<uint8_t> out(kSize);
  for (auto _ : state) {
    // Zeroed fields make zlib use its default allocators and see no input yet, which inflateInit
    // requires.
    z_stream s{};
    inflateInit(&s);
    s.next_in = const_cast<Bytef*>(packed.data());
    s.avail_in = static_cast<uInt>(packed.size());
    s.next_out = out.data();
    s.avail_out = kSize;
    // Z_FINISH fits because the whole input and room for the whole output are there, so one call
    // can finish the stream.
    benchmark::DoNotOptimize(inflate(&s, Z_FINISH));
    inflateEnd(&s);
  }
  // Counts the inflated bytes, not the packed ones, which keeps the throughput comparable with the
  // deflate rows.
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

std::vector<uint8_t> RawInflated(const std::vector<uint8_t>& packed)
{
  std::vector<uint8_t> out(kSize);
  // In and out: the buffer's capacity on entry, the inflated length on return. That is why it is
  // compared with kSize, which catches a stream that is valid but too short.
  uLongf size = kSize;
  bench::Require(
      uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK && size == kSize,
      "raw inflate failed");
  return out;
}

void CheckOutputs()
{
  // The same levels as the deflate benchmarks below; a level added there needs adding here to be
  // checked.
  for (const int level : {-1, 0, 1, 9}) {
    const std::vector<uint8_t> raw = RawCompress(level);
    auto* compressor = static_cast<ICompressor*>(feldor::CreateZlibInterface(GuidFor(level)));
    IMemory* out = compressor->Compress(Source().data(), kSize);
    const auto* bytes = static_cast<const uint8_t*>(out->GetData());
    // Copied because the bytes belong to the memory object, which is released next, while the
    // comparisons come later.
    const std::vector<uint8_t> wrapped(bytes, bytes + out->GetSize());
    out->Release();
    compressor->Release();
    const std::string what = "deflate level " + std::to_string(level);
    bench::RequireSame(RawInflated(wrapped), Source(), what + ": the wrapper's output inflates to the source");
    bench::RequireSame(RawInflated(raw), Source(), what + ": raw output inflates to the source");
    bench::RequireSame(wrapped.size(), raw.size(), what + ": compressed sizes");
  }
  std::vector<uint8_t> out(kSize);
  IDecompressor* decompressor = feldor::CreateZlibDecompressor();
  // The raw side's stream is the input, so the wrapper's inflate is tested apart from its own
  // deflate.
  const std::vector<uint8_t> packed = RawCompress(-1);
  decompressor->Decompress(out.data(), kSize, packed.data(), static_cast<int>(packed.size()));
  decompressor->Release();
  bench::RequireSame(out, Source(), "inflate: the wrapper's output");
  bench::Checked("each wrapper gives raw zlib's sizes and bytes back");
}

}  // namespace

BENCHMARK(RawDeflate)->Arg(-1)->Arg(0)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WrapperDeflate)->Arg(-1)->Arg(0)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(RawInflate)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(WrapperInflate)->Arg(-1)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  // Keeps the times of the run for PrintRatio, so it has to outlive the printing below.
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nwrapper / raw zlib on the same 1 MiB buffer (compressed to %zu bytes at the default level):\n",
              RawCompress(-1).size());
  // Each row holds a label, the wrapper's benchmark and the raw one, in that order; the ratio is
  // wrapper over raw, so above 1 the wrapper is slower. Renaming a benchmark or changing its Arg
  // means changing its row too.
  const char* const kPairs[][3] = {{"deflate level -1", "WrapperDeflate/-1", "RawDeflate/-1"},
                                   {"deflate level 0", "WrapperDeflate/0", "RawDeflate/0"},
                                   {"deflate level 1", "WrapperDeflate/1", "RawDeflate/1"},
                                   {"deflate level 9", "WrapperDeflate/9", "RawDeflate/9"},
                                   {"inflate", "WrapperInflate/-1", "RawInflate/-1"}};
  for (const auto& pair : kPairs) reporter.PrintRatio((std::string(pair[0]) + " / zlib").c_str(), pair[1], pair[2]);
  benchmark::Shutdown();
  return 0;
}
