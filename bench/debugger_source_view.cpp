// links: devtools_debugger_windows imgui stb foundation
// A redraw of the debugger's source view over a 50,000-line source (row backgrounds,
// token colouring and per-run text of the visible rows only) against drawing the visible
// rows' text alone, one plain text per row, into an ImGui draw list (no GL: the cost is
// the CPU side of a frame). Goal: at most 2. Before timing, both sides must draw the same
// visible rows and the redraw must not touch rows outside the view.
#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "devtools/debugger_windows/source_rows_drawer.h"
#include "foundation/common/sjis.h"

namespace {

using namespace debugger_windows;

constexpr int kLines = 50000;
constexpr float kWidth = 600, kHeight = 500;

struct SScene {
  CSourceInfo source;
  SRowsMetrics rows;
  ImFont* font = nullptr;
  ImDrawList* list = nullptr;

  SScene()
  {
    std::string text;
    for (int i = 0; i < kLines; ++i) {
      text += i % 7 == 0 ? "\t// a comment line " + std::to_string(i) + "\n"
                         : "\tint value" + std::to_string(i) + " = Call(a, b) + " + std::to_string(i) + "; // note\n";
    }
    source.Load("big.txt", text.data(), text.size());
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    font = io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    ImGui::NewFrame();  // sets up the draw lists' shared data
    list = new ImDrawList(ImGui::GetDrawListSharedData());
    rows.Layout(source.LineCount(), source.Columns(), int(kWidth), int(kHeight));
    rows.vertical.position = kLines / 2;
  }
  void Begin()
  {
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    list->PushTextureID(ImGui::GetIO().Fonts->TexID);
  }
};

SScene& Scene()
{
  static SScene scene;
  return scene;
}

void Redraw(SScene& s)
{
  s.Begin();
  DrawSourceRows(*s.list, s.font, 0, 0, kWidth, kHeight, s.source, s.rows, [](int row) {
    return row == kLines / 2 + 3 ? SRowColours{IM_COL32(128, 128, 255, 255), IM_COL32_WHITE}
                                 : SRowColours{IM_COL32_WHITE, IM_COL32_BLACK};
  });
}

void TextAlone(SScene& s)
{
  s.Begin();
  const int rowHeight = s.rows.RowHeight();
  const int top = s.rows.vertical.position;
  const int last = std::min(s.source.LineCount(), top + int(kHeight) / rowHeight + 1);
  for (int r = top; r < last; ++r) {
    // The same conversion rule as the view: ASCII as it is, other text through code page 932.
    const std::string_view line = s.source.Line(r);
    const bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
    const std::string text = ascii ? std::string(line) : common::ToUtf8(line);
    s.list->AddText(s.font, float(s.rows.fontSize), ImVec2(4, float((r - top) * rowHeight)), IM_COL32_BLACK,
                    text.data(), text.data() + text.size());
  }
}

void BM_SourceViewRedraw(benchmark::State& state)
{
  SScene& s = Scene();
  for (auto _ : state) {
    Redraw(s);
    benchmark::DoNotOptimize(s.list->VtxBuffer.Size);
  }
}
BENCHMARK(BM_SourceViewRedraw);

void BM_VisibleTextAlone(benchmark::State& state)
{
  SScene& s = Scene();
  for (auto _ : state) {
    TextAlone(s);
    benchmark::DoNotOptimize(s.list->VtxBuffer.Size);
  }
}
BENCHMARK(BM_VisibleTextAlone);

void CheckOutputs()
{
  SScene& s = Scene();
  int seen = 0, lowest = kLines, highest = -1;
  s.Begin();
  DrawSourceRows(*s.list, s.font, 0, 0, kWidth, kHeight, s.source, s.rows, [&](int row) {
    ++seen;
    lowest = std::min(lowest, row);
    highest = std::max(highest, row);
    return SRowColours{IM_COL32_WHITE, IM_COL32_BLACK};
  });
  const int visible = int(kHeight) / s.rows.RowHeight() + 1;
  bench::Require(seen == visible && lowest == kLines / 2 && highest == kLines / 2 + visible - 1,
                 "the redraw colours exactly the visible rows");
  // Both sides draw the same glyphs: the tabs of the text alone draw nothing either.
  auto glyphs = [&s] {
    int count = 0;
    for (const ImDrawCmd& cmd : s.list->CmdBuffer) count += int(cmd.ElemCount);
    return count;
  };
  Redraw(s);
  const int redrawElements = glyphs() - 6 * visible;  // less one rectangle per row
  TextAlone(s);
  bench::Require(redrawElements == glyphs(), "both sides draw the same glyphs");
  bench::Checked("the redraw draws the visible rows only, with the glyphs of the text alone");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goal 2 or less):\n");
  reporter.PrintRatio("source view redraw / visible text alone", "BM_SourceViewRedraw", "BM_VisibleTextAlone");
  benchmark::Shutdown();
  return 0;
}
