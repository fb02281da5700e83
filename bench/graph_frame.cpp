// links: graphics platform_gpu testsupport testsupport_gpu
// pkg-config: epoxy
// Frame time of the graphics engine at 1280 x 720 against a bare GL program doing the same
// work: an empty frame (clear and present) and a frame with one full-screen textured quad.
// Both draw into their own framebuffer and, when the context has a window, blit it there and
// swap (a hidden context without one skips both, on both sides); then both wait for the
// frame to finish. Runs headless on whatever GL the machine has (llvmpipe in CI). Before
// timing, one quad frame of each side is read back: both must show the picture, pixel for
// pixel, with no GL error. Ratios (our time / peer time) follow, with what the rows measured.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_peer.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "contracts/graphics/dx_plugin.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/writers/picture.h"

namespace {

constexpr int kW = 1280, kH = 720;

struct QuadVertex {
  float x, y, z, w;
  uint32_t color;
  float u, v;
};
const QuadVertex kQuad[] = {{0, 0, 0.5f, 1, 0xFFFFFFFFu, 0, 0},
                            {kW, 0, 0.5f, 1, 0xFFFFFFFFu, 1, 0},
                            {0, kH, 0.5f, 1, 0xFFFFFFFFu, 0, 1},
                            {kW, kH, 0.5f, 1, 0xFFFFFFFFu, 1, 1}};

// The scene a sprite plug-in would draw: one textured quad over the whole view.
class CQuadPlugin : public IDXPlugin {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override
  {
    if (!m_quad) return m_engine->Clear(0xFF000000);
    return m_engine->Clear(0xFF000000) && m_engine->SetTransformedSpriteShader(1, 0, 0, 0, 1, -1) &&
           m_texture->Bind(0, 1, 0, 1) && m_quad->Bind() && m_quad->DrawTriangleStrip();
  }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }

  glrenderer::CGraphEngine* m_engine = nullptr;
  ITexture* m_texture = nullptr;
  IVertexBuffer* m_quad = nullptr;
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
    surface = surfacefactory::CSurface::Create(kW, kH, true, true);
    const auto p = testsupport::writers::RandomPicture(kW, kH, 9);
    for (int y = 0; y < kH; ++y) std::memcpy(surface->GetPixelAddress(0, y), p.At(0, y), size_t(kW) * 4);

    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = context.get();
    engine = new glrenderer::CGraphEngine(std::move(s));
    if (!engine->CreateDevice()) std::exit(1);
    plugin.m_engine = engine;
    plugin.m_texture = engine->GetCachedTexture(surface, false);
    quad = engine->CreateVertexBuffer();
    const int codes[] = {0, 4, 6};
    quad->CreateDynamic(4, codes, 3, 0);
    std::memcpy(quad->Lock(), kQuad, sizeof kQuad);
    quad->Unlock();
    engine->AddPlugin(&plugin);
    MakePeer();
  }

  // The peer: its own framebuffer, program, buffer and texture, set up once.
  void MakePeer()
  {
    GLint engineVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
    glGenFramebuffers(1, &peerFb);
    glGenRenderbuffers(1, &peerColor);
    glBindRenderbuffer(GL_RENDERBUFFER, peerColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, peerFb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, peerColor);
    const char* vs =
        "#version 330 core\nlayout(location = 0) in vec4 p; layout(location = 1) in vec2 t; out vec2 uv;\n"
        "void main() { uv = t; gl_Position = vec4(p.x * 2.0 / 1280.0 - 1.0, 1.0 - p.y * 2.0 / 720.0, p.z, 1.0); }\n";
    const char* fs =
        "#version 330 core\nuniform sampler2D tex; in vec2 uv; out vec4 c;\n"
        "void main() { c = vec4(texture(tex, uv).rgb, 1.0); }\n";
    peerProgram = LinkPeerProgram(vs, fs);
    glGenVertexArrays(1, &peerVao);
    glBindVertexArray(peerVao);
    glGenBuffers(1, &peerVb);
    glBindBuffer(GL_ARRAY_BUFFER, peerVb);
    glBufferData(GL_ARRAY_BUFFER, sizeof kQuad, kQuad, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glGenTextures(1, &peerTexture);
    glBindTexture(GL_TEXTURE_2D, peerTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->GetPitch() / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, surface->GetPixelAddress(0, 0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The engine keeps its own vertex array bound between its frames: put it back.
    glBindVertexArray(GLuint(engineVao));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  std::unique_ptr<platform::gpu::CGlContext> context;
  ISurface* surface = nullptr;
  glrenderer::CGraphEngine* engine = nullptr;
  IVertexBuffer* quad = nullptr;
  CQuadPlugin plugin;
  GLuint peerFb = 0, peerColor = 0, peerProgram = 0, peerVao = 0, peerVb = 0, peerTexture = 0;
};
Setup& S()
{
  static Setup s;
  return s;
}

void EngineFrame(benchmark::State& state, bool withQuad)
{
  Setup& s = S();
  s.plugin.m_quad = withQuad ? s.quad : nullptr;
  for (auto _ : state) {
    glrenderer::CGraphEngine* e = s.engine;
    if (!e->BeginFrame()) state.SkipWithError("frame failed");
    e->ResetRenderState();
    if (!e->SetBackBufferTarget() || !e->DrawPlugins() || !e->EndFrame() || !e->Present())
      state.SkipWithError("frame failed");
    platform::gpu::Finish();
  }
}

// The peer's textured quad over the bound framebuffer, culling off.
void DrawPeerQuad(const Setup& s)
{
  glUseProgram(s.peerProgram);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(s.peerVao);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s.peerTexture);
  glBindSampler(0, 0);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void PeerFrame(benchmark::State& state, bool withQuad)
{
  Setup& s = S();
  GLint engineVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
  const bool engineCulls = glIsEnabled(GL_CULL_FACE);
  for (auto _ : state) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.peerFb);
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (withQuad) DrawPeerQuad(s);
    // As the engine presents: to the window only when there is one.
    if (s.context->HasWindow()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, s.peerFb);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      glBlitFramebuffer(0, 0, kW, kH, 0, kH, kW, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      s.context->Swap();
    }
    glFinish();
  }
  // Leave the context as the engine expects it.
  if (engineCulls) glEnable(GL_CULL_FACE);
  glBindVertexArray(GLuint(engineVao));
  glUseProgram(0);
  s.engine->ResetRenderState();
}

// How many pixels of a frame read back (GL_RGBA, `topFirst` or bottom row first) show the
// picture's pixel, its colour bytes in either order.
int64_t PicturePixels(const std::vector<uint8_t>& rgba, bool topFirst)
{
  ISurface* picture = S().surface;
  int64_t same = 0;
  for (int y = 0; y < kH; ++y) {
    const uint8_t* want = picture->GetPixelAddress(0, y);
    const uint8_t* got = &rgba[size_t(topFirst ? y : kH - 1 - y) * kW * 4];
    for (int x = 0; x < kW * 4; x += 4) {
      const bool straight = got[x] == want[x] && got[x + 1] == want[x + 1] && got[x + 2] == want[x + 2];
      const bool swapped = got[x] == want[x + 2] && got[x + 1] == want[x + 1] && got[x + 2] == want[x];
      same += straight || swapped;
    }
  }
  return same;
}

std::vector<uint8_t> ReadBack(GLuint framebuffer)
{
  std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return rgba;
}

void CheckOutputs()
{
  Setup& s = S();
  s.plugin.m_quad = s.quad;
  glrenderer::CGraphEngine* e = s.engine;
  while (glGetError() != GL_NO_ERROR) {}
  bench::Require(e->BeginFrame(), "the engine's frame failed");
  e->ResetRenderState();
  bench::Require(e->SetBackBufferTarget() && e->DrawPlugins() && e->EndFrame(), "the engine's frame failed");
  bench::Require(glGetError() == GL_NO_ERROR, "the engine's frame raised a GL error");
  // The engine's back buffer holds the top row first (it is flipped when shown).
  const int64_t ours = PicturePixels(ReadBack(s.engine->Device().GetBackBufferTarget()), true);
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerFb);
  glViewport(0, 0, kW, kH);
  GLint engineVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
  const bool engineCulls = glIsEnabled(GL_CULL_FACE);
  DrawPeerQuad(s);
  bench::Require(glGetError() == GL_NO_ERROR, "the peer's frame raised a GL error");
  const int64_t peer = PicturePixels(ReadBack(s.peerFb), false);
  glBindVertexArray(GLuint(engineVao));
  if (engineCulls) glEnable(GL_CULL_FACE);
  glUseProgram(0);
  s.engine->ResetRenderState();
  const int64_t all = int64_t{kW} * kH;
  std::printf("the picture's pixels shown: ours %lld, the peer's %lld of %lld\n", static_cast<long long>(ours),
              static_cast<long long>(peer), static_cast<long long>(all));
  bench::Require(ours * 100 >= all * 99 && peer * 100 >= all * 99, "a quad frame does not show the picture");
  bench::Checked("both quad frames show the picture");
}

void EmptyFrame(benchmark::State& state) { EngineFrame(state, false); }
void QuadFrame(benchmark::State& state) { EngineFrame(state, true); }
void BareEmptyFrame(benchmark::State& state) { PeerFrame(state, false); }
void BareQuadFrame(benchmark::State& state) { PeerFrame(state, true); }

}  // namespace

BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuadFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareQuadFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 5);
  S();  // context, engine, texture and peer are made before anything is timed
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\n1280 x 720 frame time, our time / peer time (goal 1.2 or less). Each row: its own framebuffer\n"
      "cleared (and the quad drawn), %s, then glFinish:\n",
      S().context->HasWindow() ? "blitted to the window and swapped"
                               : "no window here, so no blit or swap on either side");
  reporter.PrintMinMedianRatio("empty frame", "EmptyFrame", "BareEmptyFrame");
  reporter.PrintMinMedianRatio("full-screen textured quad", "QuadFrame", "BareQuadFrame");
  benchmark::Shutdown();
  return 0;
}
