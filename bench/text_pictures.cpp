// links: graphics platform
// pkg-config: freetype2
// Character pictures on cache misses (outline glyph, bold and edge, averaged down) against
// FreeType rendering the same glyphs itself (anti-aliased, its stroker for the edge), for
// sizes 16-48 and weights 0-4; and cache hits in the picture cache.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "platform/text/encoding.h"
#include "platform/text/font_lookup.h"

namespace {

// 200 kanji from the first full row on, as code page 932 bytes and as code points.
struct Characters {
  std::vector<std::string> cp932;
  std::vector<unsigned long> codePoints;
  Characters()
  {
    for (int trail = 0x9F, lead = 0x88; cp932.size() < 200; ++trail) {
      if (trail == 0x7F) continue;
      if (trail > 0xFC) trail = 0x40, ++lead;
      const std::string c{char(lead), char(trail)};
      const std::string utf8 = platform::text::Cp932ToUtf8(c);
      const auto* u = reinterpret_cast<const unsigned char*>(utf8.data());
      if (utf8.size() != 3) continue;
      cp932.push_back(c);
      codePoints.push_back((u[0] & 0x0Fu) << 12 | (u[1] & 0x3Fu) << 6 | (u[2] & 0x3Fu));
    }
  }
};
const Characters& Chars()
{
  static const Characters chars;
  return chars;
}

textsurface::CTextSurfaceProperty Style(int size, int weight)
{
  textsurface::CTextSurfaceProperty s;
  s.m_fontSize = size;
  s.m_boldWeight = float(weight) / 2;
  s.m_edgeWeight = float(weight);
  return s;
}

void Ours(benchmark::State& state)
{
  auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph graph;
  textsurface::CTextSurfaceCreater creater;
  creater.SetGraphics(factory.Get(), &graph);
  const auto style = Style(int(state.range(0)), int(state.range(1)));
  size_t i = 0;
  for (auto _ : state) {
    ISurface* s = creater.CreateTextSurface(style, Chars().cp932[i++ % 200]);
    if (!s) {
      state.SkipWithError("no picture (no font?)");
      break;
    }
    s->Release();
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
}

void FreeType(benchmark::State& state)
{
  std::string path;
  int index = 0;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (!platform::text::FindFaceFile(platform::text::FaceKind::Gothic, path, index) || FT_Init_FreeType(&library) ||
      FT_New_Face(library, path.c_str(), index, &face)) {
    state.SkipWithError("no font");
    return;
  }
  const int size = int(state.range(0)), weight = int(state.range(1));
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  FT_Stroker stroker = nullptr;
  FT_Stroker_New(library, &stroker);
  FT_Stroker_Set(stroker, weight * 64, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  size_t i = 0;
  for (auto _ : state) {
    FT_Load_Char(face, Chars().codePoints[i++ % 200], FT_LOAD_DEFAULT);
    if (FT_Outline_Embolden(&face->glyph->outline, weight * 32)) break;  // the bold
    FT_Glyph glyph = nullptr;
    FT_Get_Glyph(face->glyph, &glyph);
    if (weight > 0) FT_Glyph_Stroke(&glyph, stroker, 1);  // the edge
    FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1);
    benchmark::DoNotOptimize(reinterpret_cast<FT_BitmapGlyph>(glyph)->bitmap.buffer);
    FT_Done_Glyph(glyph);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  FT_Stroker_Done(stroker);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void CacheHits(benchmark::State& state)
{
  auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph graph;
  textsurface::CTextSurfaceManager manager;
  manager.Configure(factory.Get(), &graph, "");
  const auto style = Style(24, 2);
  for (const auto& c : Chars().cp932)
    if (ISurface* s = manager.GetTextSurface(style, c)) s->Release();
  size_t i = 0;
  for (auto _ : state) {
    ISurface* s = manager.GetTextSurface(style, Chars().cp932[i++ % 200]);
    if (s) s->Release();
  }
}

void Sizes(benchmark::internal::Benchmark* b)
{
  for (int size : {16, 24, 32, 48})
    for (int weight : {0, 2, 4}) b->Args({size, weight});
}

}  // namespace

BENCHMARK(Ours)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreeType)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(CacheHits)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\npictures on cache misses, ours / FreeType rendering the same glyphs:\n");
  for (int size : {16, 24, 32, 48})
    for (int weight : {0, 2, 4}) {
      const std::string args = std::to_string(size) + "/" + std::to_string(weight);
      const std::string label = "size " + std::to_string(size) + ", edge " + std::to_string(weight);
      reporter.PrintRatio(label.c_str(), ("Ours/" + args).c_str(), ("FreeType/" + args).c_str());
    }
  benchmark::Shutdown();
  return 0;
}
