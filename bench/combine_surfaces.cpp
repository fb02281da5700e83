// links: engine3d_data
// Packing 1,000 and 10,000 surfaces (sides 4 to 128, mostly colour and alpha, some colour
// only) into 1024 x 1024 combined surfaces, then finishing them: the list's Add for each
// surface and its Build. The 1,000 row is the peer of the 10,000 row: packing grows as
// n log n, so ten times the surfaces may take at most 15 times as long. Before timing,
// every surface must be placed once, inside its combined surface, on no other surface.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/data/combine_surface.h"
#include "foundation/common/ref_forms.h"

namespace {

using engine3d::data::CCombineSurfaceList;

// A surface of a size, without pixels: packing reads only its size and kind.
class CSizeOnly final : public common::CKeptRefCount<ISurface> {
public:
  CSizeOnly(int w, int h, bool alpha) : m_w(w), m_h(h), m_alpha(alpha) {}
  uint8_t* GetPixelAddress(int, int) override { return nullptr; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_w; }
  int GetHeight() override { return m_h; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_w * 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return m_alpha; }

private:
  int m_w, m_h;
  bool m_alpha;
};

const std::vector<std::unique_ptr<CSizeOnly>>& Surfaces()
{
  static const std::vector<std::unique_ptr<CSizeOnly>> surfaces = [] {
    std::mt19937 random(77);
    std::vector<std::unique_ptr<CSizeOnly>> out;
    for (int i = 0; i < 10000; ++i) {
      const int w = 4 + int(random() % 125), h = 4 + int(random() % 125);
      out.push_back(std::make_unique<CSizeOnly>(w, h, random() % 4 != 0));
    }
    return out;
  }();
  return surfaces;
}

// The combined surfaces of the first n surfaces, built.
std::unique_ptr<CCombineSurfaceList> Pack(int n)
{
  auto list = std::make_unique<CCombineSurfaceList>(1024, 1024);
  const auto& surfaces = Surfaces();
  for (int i = 0; i < n; ++i) list->Add(surfaces[size_t(i)].get());
  list->Build();
  return list;
}

void BM_Pack(benchmark::State& state)
{
  const int n = int(state.range(0));
  for (auto _ : state) {
    auto list = Pack(n);
    benchmark::DoNotOptimize(list->GetCount());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_Pack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(0.3);

void CheckOutputs()
{
  for (int n : {1000, 10000}) {
    auto list = Pack(n);
    size_t placed = 0;
    for (size_t c = 0; c < list->GetCount(); ++c) {
      auto& combined = list->Get(c);
      std::vector<const common::CRect*> cells;
      for (int i = 0; i < n; ++i) {
        ISurface* s = Surfaces()[size_t(i)].get();
        const common::CRect* cell = combined.GetCell(s);
        if (!cell) continue;
        bench::Require(cell->width >= s->GetWidth() && cell->height >= s->GetHeight(),
                       "a cell smaller than its surface");
        bench::Require(cell->x + cell->width <= combined.GetWidth() && cell->y + cell->height <= combined.GetHeight(),
                       "a cell outside its combined surface");
        bench::Require(s->HasAlpha() == combined.HasAlpha(), "a surface of another kind");
        cells.push_back(cell);
      }
      for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = a + 1; b < cells.size(); ++b)
          bench::Require(cells[a]->x + cells[a]->width <= cells[b]->x || cells[b]->x + cells[b]->width <= cells[a]->x ||
                             cells[a]->y + cells[a]->height <= cells[b]->y ||
                             cells[b]->y + cells[b]->height <= cells[a]->y,
                         "two cells overlap");
      placed += cells.size();
    }
    // Every surface fits; Build drops only a last combined surface of a kind holding one.
    bench::Require(placed <= size_t(n) && placed + 2 >= size_t(n), "surfaces placed");
    std::printf("%d surfaces: %zu combined surfaces hold %zu of them\n", n, list->GetCount(), placed);
  }
  bench::Checked("every placed surface lies in a cell of its size, inside its combined surface, apart from the others");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\npacking 10,000 surfaces / packing 1,000 (n log n growth gives about 13); goal at most 15:\n");
  reporter.PrintMinMedianRatio("10x the surfaces", "BM_Pack/10000", "BM_Pack/1000");
  benchmark::Shutdown();
  return 0;
}
