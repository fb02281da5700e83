// links: graphics_spriteengine graphics platform_gpu testsupport
// pkg-config: epoxy sdl2
// Frame time of the sprite scene at 1280 x 720 for 100, 500 and 2,000 alpha-blended
// 64 x 64 sprites over eight pictures (sprite i shows picture i % 8), split into build
// (queue and vertex data), draw (GL submission) and raster (glFinish). Peers in the same
// run: one instanced GL draw of the same quads from a texture array (the lower bound) and
// SDL2's own batching 2D renderer (SDL_RenderCopy into a target texture, the pictures in
// one sheet so that its batches hold). Each frame time is the mean per frame; the counters
// give the split, and `draws` our GL draw calls per frame (consecutive sprites in one draw
// state share a draw, up to eight pictures bound to it). On llvmpipe the raster runs on
// several threads; LP_NUM_THREADS=1 in the environment gives the single-threaded figures
// (both sides alike). Before timing, one frame of 2,000 sprites from the scene and from the
// instanced peer is read back: the pixels covered must be those the sprites' rectangles
// cover, on both sides alike, and neither frame may raise a GL error. (The peer binds its
// own vertex array only while it draws and turns culling off for its strips: the engine
// keeps its vertex array bound and culls.)
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/gl_peer.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "bench/scene_plugin.h"
#include "contracts/graphics/dx_plugin.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/surfacefactory/surface.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_calls.h"
#include "platform/gpu/gl_context.h"
#include "testsupport/writers/picture.h"

namespace {

constexpr int kW = 1280, kH = 720, kSize = 64, kPictures = 8, kMaxSprites = 2000;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Placement {
  int x, y;
};

// The per-instance record of the lower bound: position, picture layer.
struct Instance {
  float x, y, layer;
};

// The eight pictures side by side in one texture, each sprite drawn from its part: SDL's
// renderer batches consecutive copies from one texture, as a game drawing from a sheet
// would have it do; a texture per picture would end a batch at every sprite.
struct SdlPeer {
  void Make(SDL_Renderer* r, const std::vector<testsupport::writers::Picture>& pictures)
  {
    renderer = r;
    if (!renderer) {
      std::fprintf(stderr, "no SDL renderer: %s\n", SDL_GetError());
      return;
    }
    target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kSize * kPictures, kSize);
    for (int i = 0; i < kPictures; ++i) {
      const SDL_Rect part{i * kSize, 0, kSize, kSize};
      SDL_UpdateTexture(sheet, &part, pictures[size_t(i)].rgba.data(), kSize * 4);
    }
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet, SDL_ScaleModeLinear);
  }
  SDL_Rect Part(int sprite) const { return {(sprite % kPictures) * kSize, 0, kSize, kSize}; }
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* target = nullptr;
  SDL_Texture* sheet = nullptr;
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
    for (int i = 0; i < kPictures; ++i) {
      pictures.push_back(testsupport::writers::RandomPicture(kSize, kSize, uint32_t(i + 1)));
      ISurface* s = surfacefactory::CSurface::Create(kSize, kSize, true, true);
      for (int y = 0; y < kSize; ++y) std::memcpy(s->GetPixelAddress(0, y), pictures[size_t(i)].At(0, y), kSize * 4);
      surfaces.push_back(s);
    }
    std::mt19937 random(7);
    for (int i = 0; i < kMaxSprites; ++i)
      places.push_back({int(random() % (kW - kSize)), int(random() % (kH - kSize))});

    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kW;
    s.viewHeight = s.backBufferHeight = kH;
    s.context = context.get();
    engine = new glrenderer::CGraphEngine(std::move(s));
    if (!engine->CreateDevice()) std::exit(1);
    scene = new spriteengine::CSceneRenderer();
    IViewTransitionD3D9* transition = viewtrans::CreateViewTransition();
    scene->SetTransition(transition);
    transition->Release();
    plugin.m_scene = scene;
    plugin.m_engine = engine;
    engine->AddPlugin(&plugin);
    for (int i = 0; i < kMaxSprites; ++i) {
      auto* sprite = new spriteengine::CSprite();
      sprite->SetSurface(surfaces[size_t(i % kPictures)]);
      const float x = float(places[size_t(i)].x), y = float(places[size_t(i)].y);
      auto corner = [](float px, float py, float u, float v) {
        return spriteengine::SpriteCorner{2 * px / kW, -2 * py / kH, 0, 1, u, v};
      };
      sprite->SetDrawParams({corner(x, y, 0, 0), corner(x + kSize, y, kSize, 0), corner(x, y + kSize, 0, kSize),
                             corner(x + kSize, y + kSize, kSize, kSize)},
                            kW, kH);
      sprites.push_back(sprite);
    }
    MakeInstancedPeer();
    MakeSdlPeers();
    context->MakeCurrent();
  }

  // The engine draws with the vertex array it bound when its device was made: the peer's
  // own is bound only while it draws, and the engine's put back after.
  void MakeInstancedPeer()
  {
    GLint engineVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
    glGenFramebuffers(1, &peerFb);
    glGenRenderbuffers(1, &peerColor);
    glBindRenderbuffer(GL_RENDERBUFFER, peerColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, peerFb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, peerColor);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const char* vs =
        "#version 330 core\nlayout(location = 0) in vec3 place; out vec3 uv;\n"
        "void main() {\n"
        "  vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
        "  vec2 p = place.xy + corner * 64.0;\n"
        "  uv = vec3(corner, place.z);\n"
        "  gl_Position = vec4(p.x * 2.0 / 1280.0 - 1.0, 1.0 - p.y * 2.0 / 720.0, 0.0, 1.0);\n"
        "}\n";
    const char* fs =
        "#version 330 core\nuniform sampler2DArray pictures; in vec3 uv; out vec4 c;\n"
        "void main() { c = texture(pictures, uv); }\n";
    peerProgram = LinkPeerProgram(vs, fs);
    glGenVertexArrays(1, &peerVao);
    glBindVertexArray(peerVao);
    glGenBuffers(1, &peerInstances);
    glBindBuffer(GL_ARRAY_BUFFER, peerInstances);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Instance) * kMaxSprites, nullptr, GL_STREAM_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(0);
    glGenTextures(1, &peerTexture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, peerTexture);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, kSize, kSize, kPictures, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int i = 0; i < kPictures; ++i)
      glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, i, kSize, kSize, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                      pictures[size_t(i)].rgba.data());
    glBindVertexArray(GLuint(engineVao));
  }

  // SDL's GL renderer draws into a target texture on its own context; its software
  // renderer into a plain surface.
  void MakeSdlPeers()
  {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    sdlWindow = SDL_CreateWindow("peer", 0, 0, kW, kH, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_Renderer* gl = sdlWindow ? SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info;
    if (gl && SDL_GetRendererInfo(gl, &info) == 0) std::fprintf(stderr, "SDL renderer: %s\n", info.name);
    sdlGl.Make(gl, pictures);
    sdlCanvas = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ABGR8888);
    sdlSoftware.Make(sdlCanvas ? SDL_CreateSoftwareRenderer(sdlCanvas) : nullptr, pictures);
    sdlSoftware.target = nullptr;
  }

  std::unique_ptr<platform::gpu::CGlContext> context;
  std::vector<testsupport::writers::Picture> pictures;
  std::vector<ISurface*> surfaces;
  std::vector<Placement> places;
  glrenderer::CGraphEngine* engine = nullptr;
  spriteengine::CSceneRenderer* scene = nullptr;
  bench::CScenePlugin plugin;
  std::vector<spriteengine::CSprite*> sprites;
  GLuint peerFb = 0, peerColor = 0, peerProgram = 0, peerVao = 0, peerInstances = 0, peerTexture = 0;
  SDL_Window* sdlWindow = nullptr;
  SDL_Surface* sdlCanvas = nullptr;
  SdlPeer sdlGl, sdlSoftware;
};
Setup& S()
{
  static Setup s;
  return s;
}

// Times per frame of the three stages, reported as counters and as the manual frame time.
struct Split {
  double build = 0, draw = 0, raster = 0;
  void Report(benchmark::State& state, int sprites) const
  {
    const double frames = double(state.iterations());
    const double frame = (build + draw + raster) / frames;
    state.counters["build_us"] = build / frames * 1e6;
    state.counters["draw_us"] = draw / frames * 1e6;
    state.counters["raster_us"] = raster / frames * 1e6;
    state.counters["sprites_per_s"] = frame > 0 ? sprites / frame : 0;
    // How many sprites a 60 fps frame could hold at this rate.
    state.counters["sprites_at_60fps"] = frame > 0 ? sprites * (1.0 / 60) / frame : 0;
  }
};

void SceneFrame(benchmark::State& state)
{
  Setup& s = S();
  const int n = int(state.range(0));
  s.context->MakeCurrent();
  glrenderer::CGraphEngine* e = s.engine;
  Split split;
  const uint64_t drawsBefore = platform::gpu::CallCount(platform::gpu::Call::Draw);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    s.scene->ClearQueue();
    for (int i = 0; i < n; ++i) s.scene->QueueSprite(s.sprites[size_t(i)]);
    if (!s.scene->Build(e, 0, 0, kW, kH)) state.SkipWithError("build failed");
    const auto t1 = Clock::now();
    if (!e->BeginFrame()) state.SkipWithError("frame failed");
    e->ResetRenderState();
    if (!e->SetBackBufferTarget() || !e->DrawPlugins() || !e->EndFrame()) state.SkipWithError("frame failed");
    const auto t2 = Clock::now();
    platform::gpu::Finish();
    const auto t3 = Clock::now();
    split.build += Seconds(t0, t1), split.draw += Seconds(t1, t2), split.raster += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t3));
  }
  split.Report(state, n);
  // Sprites of one draw state share a draw while their pictures fit the texture slots.
  state.counters["draws"] =
      double(platform::gpu::CallCount(platform::gpu::Call::Draw) - drawsBefore) / double(state.iterations());
}

// The instanced peer draws its `n` uploaded instances into its own framebuffer, cleared.
void DrawInstancedPeer(const Setup& s, int n)
{
  glBindFramebuffer(GL_FRAMEBUFFER, s.peerFb);
  glViewport(0, 0, kW, kH);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
  glDisable(GL_CULL_FACE);  // the engine culls, and the peer's strips face away
  glUseProgram(s.peerProgram);
  glBindVertexArray(s.peerVao);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, s.peerTexture);
  glBindSampler(0, 0);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, n);
}

void InstancedFrame(benchmark::State& state)
{
  Setup& s = S();
  const int n = int(state.range(0));
  s.context->MakeCurrent();
  GLint engineVao = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
  const bool engineCulls = glIsEnabled(GL_CULL_FACE);
  std::vector<Instance> instances(static_cast<size_t>(n));
  Split split;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < n; ++i)
      instances[size_t(i)] = {float(s.places[size_t(i)].x), float(s.places[size_t(i)].y), float(i % kPictures)};
    glBindBuffer(GL_ARRAY_BUFFER, s.peerInstances);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Instance) * size_t(n)), instances.data());
    const auto t1 = Clock::now();
    DrawInstancedPeer(s, n);
    const auto t2 = Clock::now();
    glFinish();
    const auto t3 = Clock::now();
    split.build += Seconds(t0, t1), split.draw += Seconds(t1, t2), split.raster += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t3));
  }
  split.Report(state, n);
  // Leave the context as the engine expects it.
  if (engineCulls) glEnable(GL_CULL_FACE);
  glBindVertexArray(GLuint(engineVao));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glUseProgram(0);
  s.engine->ResetRenderState();
}

void SdlFrame(benchmark::State& state, SdlPeer& peer, bool gl)
{
  Setup& s = S();
  const int n = int(state.range(0));
  if (!peer.renderer) {
    state.SkipWithError("no SDL renderer");
    return;
  }
  if (peer.target) SDL_SetRenderTarget(peer.renderer, peer.target);
  Split split;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SDL_SetRenderDrawColor(peer.renderer, 0, 0, 0, 0);
    SDL_RenderClear(peer.renderer);
    for (int i = 0; i < n; ++i) {
      const SDL_Rect to{s.places[size_t(i)].x, s.places[size_t(i)].y, kSize, kSize};
      const SDL_Rect from = peer.Part(i);
      SDL_RenderCopy(peer.renderer, peer.sheet, &from, &to);
    }
    const auto t1 = Clock::now();
    SDL_RenderFlush(peer.renderer);
    const auto t2 = Clock::now();
    if (gl) glFinish();  // the renderer's context is current after the flush
    const auto t3 = Clock::now();
    split.build += Seconds(t0, t1), split.draw += Seconds(t1, t2), split.raster += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t3));
  }
  split.Report(state, n);
  s.context->MakeCurrent();
}

void SdlGlFrame(benchmark::State& state) { SdlFrame(state, S().sdlGl, true); }
void SdlSoftwareFrame(benchmark::State& state) { SdlFrame(state, S().sdlSoftware, false); }

// One frame of `n` sprites from the engine or from the instanced peer, read back: pixels
// not black (the cleared background), top row first.
std::vector<uint8_t> Covered(bool engine, int n)
{
  Setup& s = S();
  s.context->MakeCurrent();
  if (engine) {
    // The engine draws into its back buffer's framebuffer; cleared first, so that only this
    // frame's pixels show.
    glBindFramebuffer(GL_FRAMEBUFFER, s.engine->Device().GetBackBufferTarget());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    s.scene->ClearQueue();
    for (int i = 0; i < n; ++i) s.scene->QueueSprite(s.sprites[size_t(i)]);
    bench::Require(s.scene->Build(s.engine, 0, 0, kW, kH), "the scene's build failed");
    bench::Require(s.engine->BeginFrame(), "the engine's frame failed");
    s.engine->ResetRenderState();
    bench::Require(s.engine->SetBackBufferTarget() && s.engine->DrawPlugins() && s.engine->EndFrame(),
                   "the engine's frame failed");
    bench::Require(glGetError() == GL_NO_ERROR, "the engine's frame raised a GL error");
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.engine->Device().GetBackBufferTarget());
  } else {
    std::vector<Instance> instances(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
      instances[size_t(i)] = {float(s.places[size_t(i)].x), float(s.places[size_t(i)].y), float(i % kPictures)};
    GLint engineVao = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &engineVao);
    const bool engineCulls = glIsEnabled(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, s.peerInstances);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(Instance) * size_t(n)), instances.data());
    DrawInstancedPeer(s, n);
    bench::Require(glGetError() == GL_NO_ERROR, "the instanced peer's frame raised a GL error");
    if (engineCulls) glEnable(GL_CULL_FACE);
    glBindVertexArray(GLuint(engineVao));
    glUseProgram(0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s.peerFb);
  }
  std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  s.engine->ResetRenderState();
  std::vector<uint8_t> covered(size_t{kW} * kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The engine's back buffer holds the top row first (it is flipped when shown); a plain
      // GL framebuffer the bottom row.
      const size_t row = engine ? size_t(y) : size_t(kH - 1 - y);
      const uint8_t* p = &rgba[(row * kW + size_t(x)) * 4];
      covered[size_t(y) * kW + size_t(x)] = p[0] | p[1] | p[2] ? 1 : 0;
    }
  return covered;
}

void CheckOutputs()
{
  Setup& s = S();
  std::vector<uint8_t> rectangles(size_t{kW} * kH);
  for (int i = 0; i < kMaxSprites; ++i)
    for (int y = 0; y < kSize; ++y)
      std::memset(&rectangles[size_t(s.places[size_t(i)].y + y) * kW + size_t(s.places[size_t(i)].x)], 1, kSize);
  int64_t inside = 0;
  for (const uint8_t c : rectangles) inside += c;
  std::vector<uint8_t> sides[2];
  for (const bool engine : {true, false}) {
    const std::vector<uint8_t>& covered = sides[engine] = Covered(engine, kMaxSprites);
    int64_t coveredInside = 0, coveredOutside = 0;
    for (size_t i = 0; i < covered.size(); ++i) (rectangles[i] ? coveredInside : coveredOutside) += covered[i];
    const std::string side = engine ? "the scene" : "the instanced peer";
    std::printf("%s: %lld of the %lld pixels under the sprites drawn, %lld outside them\n", side.c_str(),
                static_cast<long long>(coveredInside), static_cast<long long>(inside),
                static_cast<long long>(coveredOutside));
    bench::Require(coveredInside * 10 >= inside * 9 && coveredOutside * 100 <= inside,
                   side + ": the frame does not show the sprites where they are placed");
  }
  int64_t differ = 0;
  for (size_t i = 0; i < rectangles.size(); ++i) differ += sides[0][i] != sides[1][i];
  // SDL's renderers, read back through SDL.
  for (SdlPeer* peer : {&s.sdlGl, &s.sdlSoftware}) {
    if (!peer->renderer) continue;
    if (peer->target) SDL_SetRenderTarget(peer->renderer, peer->target);
    SDL_SetRenderDrawColor(peer->renderer, 0, 0, 0, 0);
    SDL_RenderClear(peer->renderer);
    for (int i = 0; i < kMaxSprites; ++i) {
      const SDL_Rect to{s.places[size_t(i)].x, s.places[size_t(i)].y, kSize, kSize};
      const SDL_Rect from = peer->Part(i);
      SDL_RenderCopy(peer->renderer, peer->sheet, &from, &to);
    }
    std::vector<uint8_t> rgba(size_t{kW} * kH * 4);
    bench::Require(SDL_RenderReadPixels(peer->renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(), kW * 4) == 0,
                   "SDL's read-back failed");
    int64_t peerDiffers = 0;
    for (size_t i = 0; i < rectangles.size(); ++i)
      peerDiffers += ((rgba[4 * i] | rgba[4 * i + 1] | rgba[4 * i + 2]) ? 1 : 0) != sides[1][i];
    const std::string name = peer == &s.sdlGl ? "SDL2 GL renderer" : "SDL2 software renderer";
    bench::Require(peerDiffers * 100 <= inside, name + ": its frame covers other pixels than the sprites'");
    std::printf("%s: %lld pixels covered differently from the instanced peer\n", name.c_str(),
                static_cast<long long>(peerDiffers));
  }
  s.context->MakeCurrent();
  bench::Require(differ * 100 <= inside, "the scene's and the peer's frames cover different pixels");
  bench::Checked("both sides' frames of 2,000 sprites cover the sprites' rectangles (" + std::to_string(differ) +
                 " pixels differ)");
}

void Counts(benchmark::internal::Benchmark* b)
{
  b->Arg(100)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(SceneFrame)->Apply(Counts);
BENCHMARK(InstancedFrame)->Apply(Counts);
BENCHMARK(SdlGlFrame)->Apply(Counts);
BENCHMARK(SdlSoftwareFrame)->Apply(Counts);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 3);
  S();  // contexts, engine, sprites and peers are made before anything is timed
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char* rasterThreads = std::getenv("LP_NUM_THREADS");
  std::printf(
      "\n1280 x 720 sprite frames, our time / peer time (goal: 1.0 or less against SDL2),\n"
      "LP_NUM_THREADS=%s:\n",
      rasterThreads ? rasterThreads : "(unset: llvmpipe's own count)");
  const char* peers[][2] = {{"SdlGlFrame", "SDL2 GL renderer"},
                            {"SdlSoftwareFrame", "SDL2 software renderer"},
                            {"InstancedFrame", "one instanced draw"}};
  for (const char* n : {"100", "500", "2000"}) {
    const std::string suffix = std::string("/") + n;
    for (const auto& peer : peers) {
      const std::string label = std::string(n) + " sprites vs " + peer[1];
      reporter.PrintMinMedianRatio(label.c_str(), ("SceneFrame" + suffix).c_str(), (peer[0] + suffix).c_str());
    }
  }
  benchmark::Shutdown();
  return 0;
}
