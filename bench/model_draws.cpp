// links: engine3d_drawables graphics platform_gpu testsupport testsupport_gpu
// pkg-config: epoxy
// One frame of the opaque pass of 1,000 instances of a static model of 12 meshes (each its
// own material and texture) through the static model drawables, against the same draws
// issued directly: per mesh the same buffer binds, blend and depth state, the graph
// engine's 3D shader selection with parameters and permutation record prepared once before
// the timing, the texture bind and the indexed draw. Our side adds what a drawable does
// every draw: the pass filter, readiness checks, filling the draw parameters and building
// the permutation record. Both sides draw into the engine's back buffer (1280 x 720) on the
// hidden GL context and end with glFinish; the rows compare the CPU time of the main
// thread. Before timing, both sides' frames must read back equal. Allocations per frame in
// the steady state are counted with a replaced operator new and printed for both sides and
// as the difference, what the drawables themselves add.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/counted_allocations.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/drawables/poly_object.h"
#include "engine3d/models/model_textures.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/renderer/renderer.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/writers/pol_writer.h"

namespace {

namespace tw = testsupport::writers;
using engine3d::drawables::CPolyObject;

constexpr int kW = 1280, kH = 720, kMeshes = 12, kInstances = 1000, kColumns = 40;

// Every colour texture of the model: a 16 x 16 surface of its own.
class CSurfaceLoader final : public engine3d::models::IModelTextureLoader {
public:
  bool LoadList(const std::string& path, const std::string&,
                std::vector<engine3d::models::ModelTextureRef>& out) override
  {
    out = {Make(path)};
    return true;
  }
  engine3d::models::ModelTextureRef GetTexture(const std::string& path) override { return Make(path); }
  engine3d::models::ModelTextureRef GetNormalTexture(const std::string& path, const std::string&) override
  {
    return Make(path);
  }

private:
  engine3d::models::ModelTextureRef Make(const std::string& path)
  {
    ISurface* surface = surfacefactory::CSurface::Create(16, 16, true, true);
    const uint8_t shade = uint8_t(40 + 17 * ++m_made);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint8_t* p = surface->GetPixelAddress(x, y);
        p[0] = shade, p[1] = uint8_t(x * 16), p[2] = uint8_t(y * 16), p[3] = 255;
      }
    return std::make_shared<engine3d::models::CCombinedTexture>(path, surface);
  }
  int m_made = 0;
};

class CEngineTextures final : public engine3d::renderer::ISurfaceTextureDevice {
public:
  explicit CEngineTextures(glrenderer::CGraphEngine* engine) : m_engine(engine) {}
  ITexture* MakeSurfaceTexture(ISurface& surface) override { return m_engine->GetCachedTexture(&surface, true); }
  bool IsTextureCreated(ITexture&) override { return true; }

private:
  glrenderer::CGraphEngine* m_engine;
};

// Twelve meshes tiling a unit square, each a quad of its own material.
tw::PolModel TwelveMeshes()
{
  tw::PolModel pol;
  const float unit = 1.0f / 0.0254f;
  for (int m = 0; m < kMeshes; ++m) {
    std::string material = "m", texture = "t", mesh = "mesh";  // appended: GCC 12 misreads operator+ at -O3
    material += std::to_string(m);
    texture += std::to_string(m);
    texture += ".png";
    mesh += std::to_string(m);
    pol.materials.push_back({material, false, {{texture, 1}}, {}});
    tw::PolObject o;
    o.name = mesh;
    o.material = m;
    const float x0 = float(m % 4) * 0.25f * unit, y0 = float(m / 4) * (1.0f / 3) * unit;
    const float x1 = x0 + 0.25f * unit, y1 = y0 + (1.0f / 3) * unit;
    o.vertices = {{x0, y0, 0, {}}, {x1, y0, 0, {}}, {x0, y1, 0, {}}, {x1, y1, 0, {}}};
    o.uvA = {0, 0, 1, 0, 0, 1, 1, 1};
    for (const auto& corners : {std::array<int32_t, 3>{0, 2, 1}, std::array<int32_t, 3>{1, 2, 3}}) {
      tw::PolFace f;
      for (int k = 0; k < 3; ++k) {
        f.vertices[k] = corners[size_t(k)];
        f.uv[0][k] = corners[size_t(k)];
        f.normals[k][0] = 0, f.normals[k][1] = 0, f.normals[k][2] = -1;
      }
      o.faces.push_back(f);
    }
    pol.objects.push_back(o);
  }
  return pol;
}

// One draw of the peer, prepared before the timing.
struct SPeerDraw {
  IIndexBuffer* indices;
  IVertexBuffer* vertices;
  engine3d::renderer::CDrawParam param;
  int32_t lowest, range, first, count;
};

struct Setup {
  Setup()
  {
    std::string why;
    context = platform::gpu::CGlContext::CreateHidden(kW, kH, &why);
    if (!context) {
      std::fprintf(stderr, "no GL context: %s\n", why.c_str());
      std::exit(1);
    }
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = context.get();
    engine = new glrenderer::CGraphEngine(std::move(s));
    bench::Require(engine->CreateDevice(), "the graph engine has no device");
    device = CEngineTextures(engine);
    renderer.CreateShader(*engine);
    renderer.Config().renderLevel = 2;

    engine3d::models::ModelServices services;
    services.textures = &loader;
    model = new engine3d::models::CPolyData("bench");
    bench::Require(model->Load(tw::WritePol(TwelveMeshes()), nullptr, "bench\\bench.pol", services, false),
                   "the model does not load");
    bench::Require(model->GetMeshes().size() == kMeshes, "the model does not have 12 meshes");
    const float cellW = 2.0f / kColumns, cellH = 2.0f / (kInstances / kColumns);
    for (int i = 0; i < kInstances; ++i) {
      auto object = std::make_unique<CPolyObject>();
      bench::Require(object->Create(model, false, &textures, &device), "an instance does not build");
      object->scale = {cellW * 0.9f, cellH * 0.9f, 1};
      object->position = {-1 + cellW * float(i % kColumns), -1 + cellH * float(i / kColumns), 0.5f};
      object->addColor[0] = 0.25f;
      objects.push_back(std::move(object));
    }
    bench::Require(textures.Update(device, false), "the textures are not made");
    for (auto& object : objects) {
      bench::Require(object->CreateVertexBuffer(*engine) && object->CreateIndexBuffer(*engine), "no buffers");
      object->ready = true;
      object->Update(math3d::SMatrix(), math3d::SMatrix(), 0, 0, 0);
      object->ApplyDrawOptions(false);
    }
    // The peer's draws: what our drawables hand the engine, prepared once.
    for (auto& object : objects)
      for (size_t m = 0; m < object->Meshes().GetSize(); ++m) {
        const auto& mesh = object->Meshes().Get(m);
        SPeerDraw d{object->GetIndexBuffer(),
                    object->GetVertexBuffer(),
                    {},
                    mesh.Pack().GetLowestVertex(),
                    mesh.Pack().GetVertexRange(),
                    mesh.Pack().GetFirstIndex(),
                    int32_t(mesh.Pack().GetFaces().size())};
        d.param.SetWorldMatrix(object->GetWorldMatrix());
        d.param.texture = mesh.GetMaterial()->GetDeviceTexture(0);
        for (int c = 0; c < 4; ++c) d.param.mulColor[c] = mesh.mulColor[c], d.param.addColor[c] = mesh.addColor[c];
        peer.push_back(d);
      }
    bench::Require(peerShader.Build(peer.front().param, renderer.Param(), renderer.Config(), true, false),
                   "no permutation for the peer");
  }
  ~Setup() { model->Release(); }

  bool BeginFrame()
  {
    return engine->BeginFrame() && (engine->ResetRenderState(), engine->SetBackBufferTarget()) &&
           engine->SetRasterizerState(0) && engine->ClearTargetAndDepth(0xFF000000u, 1.0f);
  }
  bool OurFrame()
  {
    bool ok = BeginFrame();
    for (auto& object : objects) ok = object->Draw(0, &renderer, engine) && ok;
    glFinish();
    return ok;
  }
  bool PeerFrame()
  {
    bool ok = BeginFrame();
    for (SPeerDraw& d : peer) {
      ok = d.indices->Bind() && d.vertices->Bind() && ok;
      engine->SetBlendMode(0);
      engine->SetDepthEnable(true);
      engine->SetDepthWrite(true);
      ok = engine->Set3DShader(&renderer.Param(), &d.param, &peerShader) && ok;
      ok = d.param.texture->Bind(0, 1, 1, 0) && ok;
      ok = d.vertices->DrawIndexedTriangles(0, d.lowest, d.range, d.first, d.count) && ok;
    }
    glFinish();
    return ok;
  }

  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  engine3d::renderer::CRenderer renderer;
  CSurfaceLoader loader;
  engine3d::renderer::CSurfaceTextureManager textures;
  CEngineTextures device{nullptr};
  engine3d::models::CPolyData* model = nullptr;
  std::vector<std::unique_ptr<CPolyObject>> objects;
  std::vector<SPeerDraw> peer;
  engine3d::renderer::CShaderParam peerShader;
};

Setup& S()
{
  static Setup* setup = [] {
    auto* s = new Setup();  // kept: the GL driver's exit leaves nothing to tidy
    return s;
  }();
  return *setup;
}

std::vector<uint8_t> ReadBack()
{
  std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, S().engine->Device().GetBackBufferTarget());
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

long AllocationsPerFrame(bool ours, int frames)
{
  const uint64_t before = bench::Allocations();
  for (int i = 0; i < frames; ++i) ours ? S().OurFrame() : S().PeerFrame();
  return long(bench::Allocations() - before) / frames;
}

void CheckOutputs()
{
  Setup& s = S();
  bench::Require(s.OurFrame(), "our frame failed");
  const std::vector<uint8_t> ours = ReadBack();
  bench::Require(s.PeerFrame(), "the peer's frame failed");
  const std::vector<uint8_t> peer = ReadBack();
  int64_t lit = 0;
  for (size_t i = 0; i < ours.size(); i += 4) lit += ours[i] || ours[i + 1] || ours[i + 2];
  std::printf("pixels drawn: %lld of %d\n", static_cast<long long>(lit), kW * kH);
  bench::Require(lit * 2 > int64_t{kW} * kH, "the instances do not cover half the screen");
  bench::RequireSame(ours, peer, "the frame's pixels");
  bench::Checked("both sides draw the same frame of 1,000 instances of 12 meshes");
  s.OurFrame();  // warm
  s.PeerFrame();
  // Both sides go through the graph engine's 3D shader selection; what the drawables add is
  // the difference.
  const long oursNew = AllocationsPerFrame(true, 5), peerNew = AllocationsPerFrame(false, 5);
  std::printf("allocations per frame in the steady state: ours %ld, the peer's %ld, added by the drawables %ld\n",
              oursNew, peerNew, oursNew - peerNew);
}

void Drawables(benchmark::State& st)
{
  for (auto _ : st) benchmark::DoNotOptimize(S().OurFrame());
  st.counters["draws"] = double(kInstances * kMeshes);
}

void DirectDraws(benchmark::State& st)
{
  for (auto _ : st) benchmark::DoNotOptimize(S().PeerFrame());
  st.counters["draws"] = double(kInstances * kMeshes);
}

BENCHMARK(Drawables)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectDraws)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\n1,000 instances of a 12-mesh model in the opaque pass, main-thread CPU time a frame, ours / peer "
      "(goal 1.5 or less):\n");
  reporter.PrintRatio("drawables / direct draws", "Drawables", "DirectDraws", BestTimeReporter::Cpu);
  benchmark::Shutdown();
  return 0;
}
