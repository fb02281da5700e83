/*
 * Assembles a scene's view on a GL graph engine and takes it apart again. Make checks the engine's
 * type, constructs the view and binds it to the model, and hands it out only when all of that
 * worked. The effects are given the instance views, and the renderer's view is given both.
 */
#include "engine3d/core/scene_view.h"

#include "graphics/glrenderer/graph_engine.h"

namespace engine3d::core {

// Members are built in declaration order, and later ones take references or pointers to earlier
// ones, so reordering the declarations would pass on unbuilt objects.
CSceneView::CSceneView(glrenderer::CGraphEngine& engine, renderer::ISceneOwner& owner,
                       thread::CWorkerThreadManager* worker, data::CGameTextureManager* textureManager,
                       bool threadLoading)
    : m_graph(&engine),
      m_device(engine),
      m_postDevice(engine),
      m_instances(worker, textureManager, &m_device, threadLoading),
      m_effects(engine, m_postDevice, owner, m_instances),
      m_view(owner, m_instances, m_effects, renderer::SViewDevices{&m_device, &m_device})
{
  m_view.SetThreadLoading(threadLoading);
}

CSceneView::~CSceneView()
{
  // Pending drawable jobs use the view's surface textures: they end first.
  m_instances.ClearViews();
  m_effects.ReleaseShadowMaps();
  m_effects.ReleaseDOFFrame();
  m_effects.ReleaseAOFrame();
  m_view.Clear();
}

std::unique_ptr<CSceneView> CSceneView::Make(IGraphEngine* graph, renderer::ISceneOwner& owner,
                                             renderer::CCassorModel& model, thread::CWorkerThreadManager* worker,
                                             data::CGameTextureManager* textureManager, bool threadLoading)
{
  auto* engine = dynamic_cast<glrenderer::CGraphEngine*>(graph);
  // A null graph ends up here too, since the cast of null is null.
  if (!engine) {
    owner.Report3DError("3Dビューの作成に失敗しました");
    return nullptr;
  }
  auto view = std::make_unique<CSceneView>(*engine, owner, worker, textureManager, threadLoading);
  if (!view->Init(model)) return nullptr;
  return view;
}

}  // namespace engine3d::core
