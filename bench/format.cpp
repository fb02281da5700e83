// links: foundation
// The typed formatter against calling snprintf directly with the same conversions, and
// against one snprintf after clearing a 16 KB render buffer (the cost of the naive
// one-buffer-per-conversion approach). Before timing, both sides' texts are compared for
// a range of the values the rows format.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "foundation/format/format.h"

static void BM_FormatInt(benchmark::State& state)
{
  int i = 0;
  // The counter grows on each pass, so the formatted number changes and its digit count rises as
  // the run goes on.
  for (auto _ : state) benchmark::DoNotOptimize(Format("%d", ++i));
}
BENCHMARK(BM_FormatInt);

static void BM_SnprintfInt(benchmark::State& state)
{
  int i = 0;
  for (auto _ : state) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%d", ++i);
    // Building a string charges this side for the same kind of result Format returns; snprintf's
    // return value gives the length, so no scan for the terminator is needed.
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_SnprintfInt);

static void BM_ClearedBufferInt(benchmark::State& state)
{
  int i = 0;
  static char buffer[0x4000];
  for (auto _ : state) {
    // The clear sits inside the timed loop, so each conversion pays for all 16,384 bytes even
    // though the text needs only a few.
    std::memset(buffer, 0, sizeof buffer);
    std::snprintf(buffer, sizeof buffer, "%d", ++i);
    benchmark::DoNotOptimize(std::string(buffer));
  }
}
BENCHMARK(BM_ClearedBufferInt);

static void BM_FormatMessage(benchmark::State& state)
{
  int i = 0;
  const std::string name = "save_data";
  for (auto _ : state) benchmark::DoNotOptimize(Format("[%s] %04d: %.2f%% of %*d", name, ++i, 12.5f, 6, 800));
}
BENCHMARK(BM_FormatMessage);

static void BM_SnprintfMessage(benchmark::State& state)
{
  int i = 0;
  const std::string name = "save_data";
  for (auto _ : state) {
    char buffer[128];
    // Variadic arguments need a C string and a double where Format takes the std::string and the
    // float. For i = 1 both give "[save_data] 0001: 12.50% of    800", the 6 being the width of
    // the last number.
    const int n = std::snprintf(buffer, sizeof buffer, "[%s] %04d: %.2f%% of %*d", name.c_str(), ++i, 12.5, 6, 800);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_SnprintfMessage);

namespace {

// Values pass straight into C varargs, so strings must come as char pointers. The text must stay
// under 256 characters, because the returned length is used uncapped.
std::string Snprintf(const char* format, auto... values)
{
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, values...);
  return std::string(buffer, static_cast<size_t>(n));
}

void CheckOutputs()
{
  const std::string name = "save_data";
  // Steps of 7 run from -100000 to 99997 and cross zero from -5 to 2, so "%04d" is compared both
  // as "-005" and as "0002".
  for (int i = -100000; i <= 100000; i += 7) {
    bench::RequireSame(Format("%d", i), Snprintf("%d", i), "%d of " + std::to_string(i));
    bench::RequireSame(Format("[%s] %04d: %.2f%% of %*d", name, i, 12.5f, 6, 800),
                       Snprintf("[%s] %04d: %.2f%% of %*d", name.c_str(), i, 12.5, 6, 800),
                       "the message with " + std::to_string(i));
  }
  bench::Checked("Format gives snprintf's text for the int and the message rows");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goal 1.2 or less):\n");
  // Rows are looked up by the registered function names, so renaming a benchmark means changing
  // these strings too. The cleared-buffer row gets no ratio here.
  reporter.PrintRatio("Format int / snprintf", "BM_FormatInt", "BM_SnprintfInt");
  reporter.PrintRatio("Format message / snprintf", "BM_FormatMessage", "BM_SnprintfMessage");
  benchmark::Shutdown();
  return 0;
}
