#pragma once
// A hidden GL context of a W x H game screen with the graph engine and a sprite scene
// drawn through its plug-in, as a benchmark's frame needs them. Ends the process when no
// context can be made.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/scene_plugin.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/viewtrans/transition.h"
#include "platform/gpu/gl_context.h"

namespace bench {

struct CGlScene {
  CGlScene(int width, int height)
  {
    CreateGraph();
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

  std::unique_ptr<platform::gpu::CGlContext> context;
  glrenderer::CGraphEngine* engine = nullptr;
  spriteengine::CSceneRenderer* scene = nullptr;
  CScenePlugin plugin;
};

}  // namespace bench
