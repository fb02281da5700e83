// links: foundation
// The typed formatter against calling snprintf directly with the same conversions, and
// against one snprintf after clearing a 16 KB render buffer (the cost of the naive
// one-buffer-per-conversion approach).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_main.h"
#include "foundation/format/format.h"

static void BM_FormatInt(benchmark::State& state)
{
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Format("%d", ++i));
}
BENCHMARK(BM_FormatInt);

static void BM_SnprintfInt(benchmark::State& state)
{
  int i = 0;
  for (auto _ : state) {
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%d", ++i);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_SnprintfInt);

static void BM_ClearedBufferInt(benchmark::State& state)
{
  int i = 0;
  static char buffer[0x4000];
  for (auto _ : state) {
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
    const int n = std::snprintf(buffer, sizeof buffer, "[%s] %04d: %.2f%% of %*d", name.c_str(), ++i, 12.5, 6, 800);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_SnprintfMessage);

int main(int argc, char** argv) { return bench::Main(argc, argv, 3); }
