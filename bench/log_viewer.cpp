// links: devtools_log_viewer foundation
// 100,000 lines added to the program's log viewer, one AddText per line with its window
// open (each call takes the counts and follows the end; the drawing waits for the next
// pump), against appending the same lines to a std::vector<std::string>. Goal: at most 2.
// Before timing, both sides must hold the same lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "devtools/log_viewer/log_viewer.h"

namespace {

constexpr int kLines = 100000;

const std::vector<std::string>& Texts()
{
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    out.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
      out.push_back("frame " + std::to_string(i) + ": value = " + std::to_string(i * 7) + "\n");
    return out;
  }();
  return texts;
}

// A viewer with its window open, filled with the lines.
void FillViewer(log_viewer::CLogViewer& viewer)
{
  viewer.Window().Create(viewer.Title(), "");
  for (const std::string& text : Texts()) viewer.AddText(text);
}

void FillVector(std::vector<std::string>& lines)
{
  lines.assign(1, std::string());
  for (const std::string& text : Texts()) {
    lines.back().append(text, 0, text.size() - 1);
    lines.emplace_back();
  }
}

void BM_LogViewerAddText(benchmark::State& state)
{
  for (auto _ : state) {
    log_viewer::CLogViewer viewer(0);
    FillViewer(viewer);
    benchmark::DoNotOptimize(viewer.Log().Count());
  }
}
BENCHMARK(BM_LogViewerAddText)->Unit(benchmark::kMillisecond);

void BM_VectorOfStrings(benchmark::State& state)
{
  for (auto _ : state) {
    std::vector<std::string> lines;
    FillVector(lines);
    benchmark::DoNotOptimize(lines.size());
  }
}
BENCHMARK(BM_VectorOfStrings)->Unit(benchmark::kMillisecond);

void CheckOutputs()
{
  log_viewer::CLogViewer viewer(0);
  FillViewer(viewer);
  std::vector<std::string> lines;
  FillVector(lines);
  bench::Require(viewer.Log().Lines() == lines, "both sides hold the same lines");
  bench::Require(viewer.Window().VBar().pos == kLines, "the open window follows the end");
  bench::Require(viewer.Window().TakeRedraw() && !viewer.Window().TakeRedraw(), "one drawing is due, not one per line");
  bench::Checked("the viewer holds the lines of the vector, one drawing due");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goal 2 or less):\n");
  reporter.PrintRatio("log viewer AddText / vector of strings", "BM_LogViewerAddText", "BM_VectorOfStrings");
  benchmark::Shutdown();
  return 0;
}
