#pragma once
// A hidden GL context of a W x H game screen with the graph engine and a sprite scene
// drawn through its plug-in, as a benchmark's frame needs them. Ends the process when no
// context can be made.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_plugin.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_context.h"

namespace bench {

struct CGlScene {
  CGlScene(int w, int h) : width(w), height(h)
  {
    std::string why;
    context = platform::gpu::CGlContext::CreateHidden(width, height, &why);
    if (!context) {
      std::fprintf(stderr, "no GL context: %s\n", why.c_str());
      std::exit(1);
    }
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = width;
    s.viewHeight = s.backBufferHeight = height;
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
  }

  // The peer of a frame's hand-over: the scene's build of the queued drawables (vertex
  // data and its upload), their textures made once before the timing.
  void TimeBuild(benchmark::State& st, const std::vector<spriteengine::CSprite*>& queue)
  {
    for (spriteengine::CSprite* d : queue) scene->QueueSprite(d);
    scene->Build(engine, 0, 0, width, height);
    for (auto _ : st) benchmark::DoNotOptimize(scene->Build(engine, 0, 0, width, height));
    st.counters["quads"] = double(queue.size());
    scene->ClearQueue();
  }

  int width, height;
  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  spriteengine::CSceneRenderer* scene = nullptr;
  CScenePlugin plugin;
};

}  // namespace bench
