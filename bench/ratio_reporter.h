#pragma once
// Keeps each benchmark's best time per iteration, so that a program can print the ratio
// of each of its rows to the peer measured in the same run.
#include <benchmark/benchmark.h>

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
        const double t = run.GetAdjustedRealTime();
        const auto it = times.find(name);
        if (it == times.end() || t < it->second) times[name] = t;
      }
    ConsoleReporter::ReportRuns(runs);
  }

  // "  <label>  ours / peer = r" for a pair of benchmark names, when both ran.
  void PrintRatio(const char* label, const char* ours, const char* peer) const
  {
    const auto a = times.find(ours), b = times.find(peer);
    if (a != times.end() && b != times.end() && b->second > 0)
      std::printf("  %-34s %6.2f  (%s / %s)\n", label, a->second / b->second, ours, peer);
  }

  std::map<std::string, double> times;
};
