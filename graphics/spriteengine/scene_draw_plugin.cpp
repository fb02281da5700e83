/*
 * Connects the sprite scene to the graphics engine's frames. Attach takes the renderer from the
 * main system, makes its device and registers the plug-in; Draw then passes each call to whichever
 * scene renderer the engine holds at that moment. ReleaseDeviceObjects undoes both.
 */
#include "graphics/spriteengine/scene_draw_plugin.h"

#include "contracts/mainsystem/guids.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "graphics/spriteengine/scene_renderer.h"

namespace spriteengine {

// Reaches the scene through m_engine, so the engine must still be alive here.
CSceneDrawPlugin::~CSceneDrawPlugin() { ReleaseDeviceObjects(); }

bool CSceneDrawPlugin::Attach(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  if (!m_graph) {
    auto* graph = static_cast<IGraphEngine*>(mainSystem->GetInterface(&guids::IGraphEngine));
    if (!graph) return false;
    // Plug-ins are registered on the renderer itself; the shell's face has no slot for them.
    auto* renderer = dynamic_cast<glrenderer::CGraphEngine*>(graph);
    // On failure the reference goes back and m_graph stays null, so a later Attach starts afresh.
    if (!renderer || !renderer->CreateDevice()) {
      graph->Release();
      return false;
    }
    m_graph = renderer;
  }
  return m_graph->AddPlugin(this);
}

bool CSceneDrawPlugin::Draw()
{
  CSceneRenderer* scene = m_engine->GetSceneRenderer();
  // No scene counts as success, so no message appears.
  if (!scene) return true;
  if (scene->Draw(m_graph)) return true;
  m_engine->ShowMessage("Direct3Dビューの描画に失敗しました");
  return false;
}

void CSceneDrawPlugin::ReleaseDeviceObjects()
{
  if (CSceneRenderer* scene = m_engine->GetSceneRenderer()) scene->ReleaseDeviceObjects();
  if (!m_graph) return;
  m_graph->RemovePlugin(this);
  m_graph->Release();
  m_graph = nullptr;
}

}  // namespace spriteengine
