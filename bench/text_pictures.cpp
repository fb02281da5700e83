// links: graphics platform
// pkg-config: freetype2
// Character pictures on cache misses (outline glyph drawn anti-aliased, bold and edge
// grown from its coverage, composed into a new 32-bit picture) against FreeType making the
// same picture itself: the same glyph at the same size, loaded unhinted as ours is,
// emboldened for the bold and for the edge, rendered anti-aliased and composed into a new
// 32-bit picture of the same size; for sizes 16-48 and weights 0-4 (bold half the edge).
// And cache hits in the picture cache. Before timing, for every size and weight, ours and
// FreeType's pictures of the same glyphs must be of one size and cover about as much
// (their alpha summed within 25 % of each other: two rasterisers and two ways of
// growing an outline, one glyph).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "graphics/textsurface/text_style.h"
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

// An outline rendered anti-aliased by FreeType into a cleared 8-bit bitmap of the picture's
// size, `margin` pixels in from its lower left corner.
void RenderInto(FT_Library library, FT_Outline* outline, std::vector<uint8_t>& coverage, int side, int margin,
                FT_Pos descender)
{
  std::fill(coverage.begin(), coverage.end(), 0);
  FT_Bitmap target{};
  target.rows = unsigned(side);
  target.width = unsigned(side);
  target.pitch = side;  // row 0 on top, as the picture's
  target.buffer = coverage.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  FT_Outline_Translate(outline, margin * 64, margin * 64 - descender);
  FT_Outline_Get_Bitmap(library, outline, &target);
}

// The edge's coverage (a copy of the outline emboldened by the edge weight; only with an
// edge) and the glyph's (the outline itself, emboldened by the bold weight when bold).
void RenderCoverages(FT_Library library, FT_Outline* glyph, const textsurface::CTextSurfaceProperty& style, int bold,
                     int edge, int side, int margin, FT_Pos descender, std::vector<uint8_t>& glyphCoverage,
                     std::vector<uint8_t>& edgeCoverage)
{
  if (edge > 0) {
    FT_Outline grown{};
    FT_Outline_New(library, FT_UInt(glyph->n_points), glyph->n_contours, &grown);
    FT_Outline_Copy(glyph, &grown);
    FT_Outline_Embolden(&grown, FT_Pos(style.m_edgeWeight * 128));
    RenderInto(library, &grown, edgeCoverage, side, margin, descender);
    FT_Outline_Done(library, &grown);
  }
  if (bold > 0) FT_Outline_Embolden(glyph, FT_Pos(style.m_boldWeight * 128));
  RenderInto(library, glyph, glyphCoverage, side, margin, descender);
}

// What ours makes, the FreeType way: the same glyph at the same size, its outline
// emboldened by the bold weight for the glyph and by the edge weight for the edge (from the
// plain outline, as ours grows it), each rendered anti-aliased, composed into a new 32-bit
// picture of our picture's size: the edge colour under the text colour by the glyph's
// coverage, alpha the edge's coverage (the glyph's without an edge).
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
  const int size = int(state.range(0));
  const auto style = Style(size, int(state.range(1)));
  const int bold = textsurface::WholePixels(style.m_boldWeight, size);
  const int edge = textsurface::WholePixels(style.m_edgeWeight, size);
  const int margin = std::max(bold, edge), side = size + 2 * margin;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
  const FT_Pos descender = face->size->metrics.descender;
  std::vector<uint8_t> glyphCoverage(size_t(side) * size_t(side)), edgeCoverage(glyphCoverage.size());
  const uint8_t text[3] = {255, 255, 255}, edgeColour[3] = {0, 0, 0};
  size_t i = 0;
  for (auto _ : state) {
    if (FT_Load_Char(face, Chars().codePoints[i++ % 200], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
      state.SkipWithError("no outline");
      break;
    }
    RenderCoverages(library, &face->glyph->outline, style, bold, edge, side, margin, descender, glyphCoverage,
                    edgeCoverage);
    std::unique_ptr<uint8_t[]> picture(new uint8_t[glyphCoverage.size() * 4]);
    uint8_t* p = picture.get();
    for (size_t k = 0; k < glyphCoverage.size(); ++k, p += 4) {
      const int a = glyphCoverage[k];
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(edgeColour[c] + (text[c] - edgeColour[c]) * a / 255);
      p[3] = edge > 0 ? edgeCoverage[k] : uint8_t(a);
    }
    benchmark::DoNotOptimize(picture.get());
  }
  // The share of the last picture the glyph covers: shows the glyph landed inside it.
  const auto covered = std::count_if(glyphCoverage.begin(), glyphCoverage.end(), [](uint8_t a) { return a > 0; });
  state.counters["covered"] = double(covered) / double(glyphCoverage.size());
  state.SetItemsProcessed(int64_t(state.iterations()));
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

void CheckOutputs()
{
  std::string path;
  int index = 0;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bench::Require(platform::text::FindFaceFile(platform::text::FaceKind::Gothic, path, index) &&
                     !FT_Init_FreeType(&library) && !FT_New_Face(library, path.c_str(), index, &face),
                 "no font for FreeType");
  auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  graph::CGraph graph;
  textsurface::CTextSurfaceCreater creater;
  creater.SetGraphics(factory.Get(), &graph);
  double worst = 1;
  for (int size : {16, 24, 32, 48})
    for (int weight : {0, 2, 4}) {
      const auto style = Style(size, weight);
      const int bold = textsurface::WholePixels(style.m_boldWeight, size);
      const int edge = textsurface::WholePixels(style.m_edgeWeight, size);
      const int margin = std::max(bold, edge), side = size + 2 * margin;
      FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
      std::vector<uint8_t> glyphCoverage(size_t(side) * size_t(side)), edgeCoverage(glyphCoverage.size());
      double ours = 0, peer = 0;
      for (size_t i = 0; i < 200; i += 23) {
        ISurface* s = creater.CreateTextSurface(style, Chars().cp932[i]);
        bench::Require(s && s->GetWidth() == side && s->GetHeight() == side,
                       "size " + std::to_string(size) + ": our picture is not " + std::to_string(side) + " wide");
        for (int y = 0; y < side; ++y)
          for (int x = 0; x < side; ++x) ours += s->GetPixelAddress(x, y)[3];
        s->Release();
        bench::Require(!FT_Load_Char(face, Chars().codePoints[i], FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING),
                       "FreeType does not load the glyph");
        RenderCoverages(library, &face->glyph->outline, style, bold, edge, side, margin, face->size->metrics.descender,
                        glyphCoverage, edgeCoverage);
        for (const uint8_t a : edge > 0 ? edgeCoverage : glyphCoverage) peer += a;
      }
      if (peer > 0 && std::abs(ours / peer - 1) > std::abs(worst - 1)) worst = ours / peer;
      bench::Require(peer > 0 && ours > peer * 0.75 && ours < peer * 1.25,
                     "size " + std::to_string(size) + ", weight " + std::to_string(weight) +
                         ": coverage ours / FreeType " + std::to_string(ours / std::max(peer, 1.0)));
    }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  bench::Checked("ours and FreeType's pictures: the same sizes, coverage within 25 % (worst ratio " +
                 std::to_string(worst) + ")");
}

}  // namespace

BENCHMARK(Ours)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreeType)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(CacheHits)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\npictures on cache misses, ours / FreeType rendering, emboldening and edging the same glyphs\n"
      "into a 32-bit picture of the same size:\n");
  for (int size : {16, 24, 32, 48})
    for (int weight : {0, 2, 4}) {
      const std::string args = std::to_string(size) + "/" + std::to_string(weight);
      const std::string label = "size " + std::to_string(size) + ", edge " + std::to_string(weight);
      reporter.PrintRatio(label.c_str(), ("Ours/" + args).c_str(), ("FreeType/" + args).c_str());
    }
  benchmark::Shutdown();
  return 0;
}
