// links: graphics_glrenderer graphics_graph engine3d_renderer platform_gpu
// A 3D shader permutation linked before, found again: the shader manager's look-up of a
// (vertex key, pixel key) pair against a std::unordered_map look-up of the same pair, over
// 100,000 picks among the 96 programs of 48 draw records with and without the alpha test.
// Before timing, every program is linked through real requests on a hidden GL context,
// each look-up must give the program the map holds, and no look-up may link another.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/renderer/draw_instance.h"
#include "engine3d/renderer/render_param.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/glrenderer/program_table.h"
#include "graphics/glrenderer/shader_param.h"
#include "graphics/graph/graph.h"
#include "platform/gpu/gl_context.h"

namespace {

constexpr int kLookUps = 100000;

struct World {
  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  glrenderer::CShaderManager* manager = nullptr;
  std::vector<std::pair<uint32_t, uint32_t>> pairs;  // vertex key, pixel key
  std::vector<size_t> picks;                         // the timed sequence, indexes into pairs
  std::unordered_map<uint64_t, uint32_t> map;

  World()
  {
    std::string why;
    context = platform::gpu::CGlContext::CreateHidden(64, 64, &why);
    if (!context) {
      std::fprintf(stderr, "no GL context: %s\n", why.c_str());
      std::exit(1);
    }
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = s.viewHeight = s.backBufferHeight = 64;
    s.context = context.get();
    engine = new glrenderer::CGraphEngine(std::move(s));
    bench::Require(engine->CreateDevice(), "the engine makes its device");
    engine3d::renderer::CRenderParam render;
    engine3d::renderer::CDrawParam draw;
    // Texture, lighting, fog, shadow, grayscale and Z in the combinations a record allows.
    for (uint32_t bits = 0; bits < 64; ++bits) {
      glrenderer::CShaderParam record;
      auto& f = record.Edit();
      f.kind = 20;
      f.texture = bits & 1;
      f.lighting = bits & 2;
      f.fog = (bits & 4) && f.lighting;
      f.shadowMode = bits & 8;
      f.grayscale = bits & 16;
      f.z = bits & 32;
      if (f.z) f.lighting = f.texture = f.fog = false;
      for (int alphaTest = 0; alphaTest <= 1; ++alphaTest) {
        engine->SetAlphaTest(alphaTest, 128);
        bench::Require(engine->Set3DShader(&render, &draw, &record), "a request links its program");
        manager = engine->GetShaderManager();
        const std::pair<uint32_t, uint32_t> pair{manager->GetCurrentVertexKey(), manager->GetCurrentPixelKey()};
        const uint64_t key = glrenderer::CProgramTable::Pair(pair.first, pair.second);
        if (map.emplace(key, engine->GetCurrentProgram()).second) pairs.push_back(pair);
      }
    }
    uint32_t x = 92;
    for (int i = 0; i < kLookUps; ++i) {
      x = x * 1103515245u + 12345u;
      picks.push_back((x >> 8) % pairs.size());
    }
  }
};

World& TheWorld()
{
  static World world;
  return world;
}

uint64_t OurLookUps(const World& w)
{
  uint64_t sum = 0;
  for (size_t i : w.picks) sum += w.manager->FindProgram(w.pairs[i].first, w.pairs[i].second);
  return sum;
}

uint64_t MapLookUps(const World& w)
{
  uint64_t sum = 0;
  for (size_t i : w.picks) {
    const auto it = w.map.find(glrenderer::CProgramTable::Pair(w.pairs[i].first, w.pairs[i].second));
    sum += it == w.map.end() ? 0 : it->second;
  }
  return sum;
}

void BM_ProgramCacheHit(benchmark::State& state)
{
  const World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(OurLookUps(w));
  state.SetItemsProcessed(state.iterations() * kLookUps);
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
  const World& w = TheWorld();
  for (auto _ : state) benchmark::DoNotOptimize(MapLookUps(w));
  state.SetItemsProcessed(state.iterations() * kLookUps);
}

void Repeat(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond)->MinTime(0.2); }

BENCHMARK(BM_ProgramCacheHit)->Apply(Repeat);
BENCHMARK(BM_UnorderedMapLookup)->Apply(Repeat);

void CheckOutputs()
{
  const World& w = TheWorld();
  const size_t linked = w.manager->GetProgramCount();
  bench::RequireSame(linked, w.pairs.size(), "programs linked for the distinct pairs");
  for (const auto& [vertex, pixel] : w.pairs)
    bench::RequireSame(w.manager->FindProgram(vertex, pixel), w.map.at(glrenderer::CProgramTable::Pair(vertex, pixel)),
                       "the program of a pair");
  bench::RequireSame(OurLookUps(w), MapLookUps(w), "the sum of the timed look-ups");
  bench::RequireSame(w.manager->GetProgramCount(), linked, "programs linked during look-ups");
  bench::Checked("every look-up gives the program the map holds for its pair, and nothing is linked again");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nprogram cache hit (the manager's table) / std::unordered_map find of the same pair; goal 1.5:\n");
  reporter.PrintMinMedianRatio("permutation found again", "BM_ProgramCacheHit", "BM_UnorderedMapLookup");
  benchmark::Shutdown();
  return 0;
}
