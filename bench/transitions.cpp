// links: graphics_spriteengine graphics platform_gpu testsupport testsupport_gpu
// Frame time of a transition at 1280 x 720 (the cross fade, and the wavy fade whose rows
// each shift by their own offsets) against the lower bound of one full-screen textured
// quad drawn through the same shader into the same target. There is no outside peer: the
// quad rows are our own device drawing that one quad, so the ratios say what a transition
// costs beyond the least frame our device can draw, not how it stands against another
// renderer. The transitions run twice: over the bare device target and over the graphics
// engine's own transition device, as the game draws them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/transition_device.h"
#include "graphics/viewtrans/device_target.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_calls.h"
#include "testsupport/gpu/shared_context.h"

namespace {

constexpr int kW = 1280, kH = 720;

struct Setup {
  Setup()
  {
    // One device on the context: the engine's, so that both paths keep its caches true.
    glrenderer::GraphEngineSettings settings;
    settings.viewWidth = settings.backBufferWidth = kW;
    settings.viewHeight = settings.backBufferHeight = kH;
    settings.context = testsupport::gpu::SharedGlContext();
    engine = new glrenderer::CGraphEngine(std::move(settings));
    engine->CreateDevice();
    glrenderer::CRenderDevice& device = engine->Device();
    target = new viewtrans::CDeviceTransitionTarget(&device, 0);
    engineDevice = new spriteengine::CEngineTransitionDevice(engine);
    out = new glrenderer::CRenderTarget(&device);
    out->Create(kW, kH, 1, 1, 0, false);
    quad = new glrenderer::CVertexBuffer(&device);
    std::vector<viewtrans::TransitionVertex> vertices;
    viewtrans::FullScreenQuad(kW, kH, 0xFFFFFFFF, &vertices);
    const int codes[] = {0, 4, 6};
    quad->CreateStatic(4, codes, 3, vertices.data());
    transition = new viewtrans::CTransition();
    transition->Prepare(target, kW, kH, 0);
    engineTransition = new viewtrans::CTransition();
    engineTransition->Prepare(engineDevice, kW, kH, 0);
  }
  glrenderer::CGraphEngine* engine = nullptr;
  viewtrans::CDeviceTransitionTarget* target = nullptr;
  spriteengine::CEngineTransitionDevice* engineDevice = nullptr;
  viewtrans::CTransition* engineTransition = nullptr;
  glrenderer::CRenderTarget* out = nullptr;
  glrenderer::CVertexBuffer* quad = nullptr;
  viewtrans::CTransition* transition = nullptr;
};
Setup& S()
{
  static Setup s;
  return s;
}

void TransitionFrames(benchmark::State& state, int type, bool throughEngine)
{
  Setup& s = S();
  viewtrans::CTransition* transition = throughEngine ? s.engineTransition : s.transition;
  ITransitionDevice* device = throughEngine ? static_cast<ITransitionDevice*>(s.engineDevice) : s.target;
  // The device target binds programs behind the engine's back; start from a known state.
  s.engine->ResetRenderState();
  if (!transition->Start(type)) state.SkipWithError("start failed");
  float p = 0;
  for (auto _ : state) {
    transition->SetProgress(p);
    p = p >= 1 ? 0 : p + 0.01f;
    s.out->BeginDraw();
    if (!transition->Draw(device)) state.SkipWithError("draw failed");
    s.out->EndDraw();
    platform::gpu::Finish();
  }
  transition->End();
}

void CrossFade(benchmark::State& state) { TransitionFrames(state, 1, false); }

void WavyFade(benchmark::State& state) { TransitionFrames(state, 39, false); }

void EngineCrossFade(benchmark::State& state) { TransitionFrames(state, 1, true); }

void EngineWavyFade(benchmark::State& state) { TransitionFrames(state, 39, true); }

// The peer: one textured quad over the whole target, `picture` on it. With `cleared`, the
// quad follows the colour and depth clear every transition frame begins with, which shows
// how much of the frame that clear takes.
void DrawQuadFrame(Setup& s, glrenderer::CRenderTarget& picture, bool cleared)
{
  s.out->BeginDraw();
  if (cleared) s.target->ClearTargetAndDepth(0xFF000000, 1.0f);
  // Without depth testing, as the transitions draw (a clear turns it on).
  s.target->SetDepthEnable(false);
  s.target->SetDepthWrite(false);
  picture.Bind(0, 0, 0, 1);
  s.target->SetTransformedSpriteShader(true, false, false, false, 0, 0xFFFFFFFF);
  s.quad->Bind();
  s.quad->DrawTriangleStrip();
  s.out->EndDraw();
}

void QuadFrames(benchmark::State& state, bool cleared)
{
  Setup& s = S();
  glrenderer::CRenderTarget picture(&s.engine->Device());
  picture.Create(kW, kH, 1, 1, 0, false);
  for (auto _ : state) {
    DrawQuadFrame(s, picture, cleared);
    platform::gpu::Finish();
  }
}

void FullScreenQuad(benchmark::State& state) { QuadFrames(state, false); }

void ClearedQuad(benchmark::State& state) { QuadFrames(state, true); }

// A frame of each transition, on both devices, and of the quad must draw without a GL error.
void CheckOutputs()
{
  Setup& s = S();
  bench::Require(platform::gpu::CheckGl("before the checks"), "a GL error before the checks");
  for (const bool throughEngine : {false, true})
    for (const int type : {1, 39}) {
      viewtrans::CTransition* transition = throughEngine ? s.engineTransition : s.transition;
      ITransitionDevice* device = throughEngine ? static_cast<ITransitionDevice*>(s.engineDevice) : s.target;
      s.engine->ResetRenderState();
      bench::Require(transition->Start(type), "a transition does not start");
      transition->SetProgress(0.5f);
      s.out->BeginDraw();
      const bool drawn = transition->Draw(device);
      s.out->EndDraw();
      transition->End();
      bench::Require(
          drawn && platform::gpu::CheckGl("transition"),
          "transition " + std::to_string(type) + (throughEngine ? " through the engine" : "") + " failed to draw");
    }
  glrenderer::CRenderTarget picture(&s.engine->Device());
  picture.Create(kW, kH, 1, 1, 0, false);
  DrawQuadFrame(s, picture, false);
  bench::Require(platform::gpu::CheckGl("quad"), "the quad failed to draw");
  bench::Checked("every transition and the quad draw without a GL error");
}

}  // namespace

BENCHMARK(CrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(WavyFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineCrossFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineWavyFade)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullScreenQuad)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClearedQuad)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  S();  // the context and the textures are made before anything is timed
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\n1280 x 720 transition frame, our time / one full-screen quad (goal 2 or less). Every row draws\n"
      "into the same target and waits with glFinish; the quad rows are our own device drawing one\n"
      "textured quad (no outside peer), the engine rows go through the engine's transition device:\n");
  reporter.PrintMinMedianRatio("cross fade / quad", "CrossFade", "FullScreenQuad");
  reporter.PrintMinMedianRatio("wavy fade / quad", "WavyFade", "FullScreenQuad");
  reporter.PrintMinMedianRatio("engine cross fade / quad", "EngineCrossFade", "FullScreenQuad");
  reporter.PrintMinMedianRatio("engine wavy fade / quad", "EngineWavyFade", "FullScreenQuad");
  std::printf("\nthe same against a quad after the clear a transition frame begins with:\n");
  reporter.PrintMinMedianRatio("cross fade / cleared quad", "CrossFade", "ClearedQuad");
  reporter.PrintMinMedianRatio("wavy fade / cleared quad", "WavyFade", "ClearedQuad");
  reporter.PrintMinMedianRatio("cleared quad / quad", "ClearedQuad", "FullScreenQuad");
  benchmark::Shutdown();
  return 0;
}
