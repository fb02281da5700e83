#pragma once
// Keeps each benchmark's times per iteration, in seconds whatever unit a row reports in, so
// that a program can print the ratio of each of its rows to the peer measured in the same run.
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class BestTimeReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override
  {
    for (const auto& run : runs)
      if (run.run_type == Run::RT_Iteration) {
        // Repetitions share a name; the fastest is the least disturbed by other load.
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        const double t = Seconds(run);
        const auto it = times.find(name);
        if (it == times.end() || t < it->second) times[name] = t;
        samples[name].push_back(t);
        cpuSamples[name].push_back(run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // The ratio of the fastest repetitions and of the median ones, with the spread of the
  // repetitions of each side (slowest / fastest), which tells how noisy the run was:
  // "  <label>  min r  median r  spread a / b  (ours / peer, min / median of N interleaved runs)".
  // The label names the peer; N counts the repetitions of the side with fewer.
  // Clock::Cpu compares CPU time (of the process, for rows that measure it) instead of wall time.
  enum Clock { Wall, Cpu };
  void PrintRatio(const char* label, const char* ours, const char* peer, Clock clock = Wall) const
  {
    const auto& from = clock == Cpu ? cpuSamples : samples;
    const auto a = from.find(ours), b = from.find(peer);
    if (a == from.end() || b == from.end()) return;
    const Summary x = Summarise(a->second), y = Summarise(b->second);
    if (y.min <= 0 || y.median <= 0) return;
    std::printf("  %-34s min %6.2f  median %6.2f  spread %.2f / %.2f  (%s / %s, min / median of %zu %s runs)\n", label,
                x.min / y.min, x.median / y.median, x.max / x.min, y.max / y.min, ours, peer,
                std::min(a->second.size(), b->second.size()), bench::Interleaved() ? "interleaved" : "in-order");
  }
  void PrintMinMedianRatio(const char* label, const char* ours, const char* peer) const
  {
    PrintRatio(label, ours, peer);
  }

  // Seconds per iteration: the fastest repetition, and every repetition, by row name.
  std::map<std::string, double> times;
  std::map<std::string, std::vector<double>> samples;
  std::map<std::string, std::vector<double>> cpuSamples;

  // A run's time per iteration in seconds: each row reports in its own unit.
  static double Seconds(const Run& run)
  {
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

private:
  struct Summary {
    double min = 0, median = 0, max = 0;
  };
  static Summary Summarise(std::vector<double> t)
  {
    std::sort(t.begin(), t.end());
    const size_t n = t.size();
    return {t.front(), n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2, t.back()};
  }
};
