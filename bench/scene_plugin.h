#pragma once
// Draws a sprite scene as the graph engine's plug-in, so a benchmark's frame goes the way a
// game's does. The benchmark owns it; its count never lets it go.
#include "contracts/graphics/dx_plugin.h"
#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/scene_renderer.h"

namespace bench {

class CScenePlugin : public common::CKeptRefCount<IDXPlugin> {
public:
  bool BeginFrame() override { return true; }
  bool Draw() override { return m_scene->Draw(m_engine); }
  void ReleaseDeviceObjects() override {}
  bool IsEnabled() override { return true; }

  spriteengine::CSceneRenderer* m_scene = nullptr;
  glrenderer::CGraphEngine* m_engine = nullptr;
};

}  // namespace bench
