#pragma once
// Starts a benchmark program with its own defaults for what the command line leaves out:
// each row repeated `repetitions` times (--benchmark_repetitions overrides it) and, unless
// the rows depend on the order they run in, the repetitions of all rows run in random
// order, so that a slow spell of the machine falls on both sides of a ratio alike
// (--benchmark_enable_random_interleaving=false turns it off). Rows therefore name no
// repetition count of their own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench {

// Whether the repetitions of the rows run interleaved in random order (set by Initialize).
inline bool& Interleaved()
{
  static bool on = false;
  return on;
}

enum class Order { Any, AsRegistered };

inline void Initialize(int* argc, char** argv, int repetitions, Order order = Order::Any)
{
  static std::vector<std::string> defaults;
  static std::vector<char*> args;
  auto given = [&](const char* flag) {
    for (int i = 1; i < *argc; ++i)
      if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
    return false;
  };
  if (!given("--benchmark_repetitions")) {
    defaults.emplace_back("--benchmark_repetitions=");  // appended: GCC 12 misreads operator+ at -O3
    defaults.back() += std::to_string(repetitions);
  }
  if (order == Order::Any && !given("--benchmark_enable_random_interleaving"))
    defaults.push_back("--benchmark_enable_random_interleaving=true");
  Interleaved() = order == Order::Any;
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) == 0)
      Interleaved() = std::strstr(argv[i], "=true") || std::strstr(argv[i], "=1") || !std::strchr(argv[i], '=');
  args.assign(argv, argv + *argc);
  for (auto& d : defaults) args.insert(args.begin() + 1, d.data());
  args.push_back(nullptr);
  int count = static_cast<int>(args.size()) - 1;
  benchmark::Initialize(&count, args.data());
  // Google Benchmark leaves the arguments it did not know; hand them back as they came.
  for (int i = 0; i <= count; ++i) argv[i] = args[size_t(i)];
  *argc = count;
}

// The whole main of a program that prints nothing beyond its table.
inline int Main(int argc, char** argv, int repetitions)
{
  Initialize(&argc, argv, repetitions);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
