#pragma once
// A scene's view on the GL device as the 3D engine makes it: the renderer's view with the
// scene's instance views as its scene, the shadow maps and post-process frames on the
// device (their shadow casters drawn by the instance views) and the device objects of
// both. Everything it made on the device goes with it.
#include <memory>

#include "engine3d/core/instance_view_list.h"
#include "engine3d/renderer/cassor_view.h"
#include "engine3d/renderer/gl_post_device.h"
#include "engine3d/renderer/gl_view_device.h"
#include "engine3d/renderer/view_effects.h"

namespace glrenderer {
class CGraphEngine;
}

namespace engine3d::core {

class CSceneView final : public renderer::ISceneView {
public:
  // `engine`, `owner`, `worker` and `textureManager` (the last two may be null) outlive
  // the view.
  CSceneView(glrenderer::CGraphEngine& engine, renderer::ISceneOwner& owner, thread::CWorkerThreadManager* worker,
             data::CGameTextureManager* textureManager, bool threadLoading);
  // The view's device objects first, then the instance views.
  ~CSceneView() override;

  // Binds the view to the model (see CCassorView::Init).
  bool Init(renderer::CCassorModel& model) { return m_view.Init(model, m_graph); }

  bool Build(uint32_t elapsedMs) override { return m_view.Build(elapsedMs); }
  bool Draw() override { return m_view.Draw(); }
  bool IsLoading() override { return m_view.IsLoading(); }
  void SetThreadLoading(bool on) override { m_view.SetThreadLoading(on); }
  void MarkRestored() override { m_view.MarkRestored(); }
  bool CountRenderedColours(std::array<uint32_t, 256>& counters) override
  {
    return m_view.CountRenderedColours(counters);
  }

  renderer::CCassorView& View() { return m_view; }
  CInstanceViewList& Instances() { return m_instances; }
  const renderer::CViewEffects& Effects() const { return m_effects; }

  // A view of the model on the engine behind `graph` (a GL graph engine); null, reported
  // through the owner, when it cannot be made.
  static std::unique_ptr<CSceneView> Make(IGraphEngine* graph, renderer::ISceneOwner& owner,
                                          renderer::CCassorModel& model, thread::CWorkerThreadManager* worker,
                                          data::CGameTextureManager* textureManager, bool threadLoading);

private:
  IGraphEngine* m_graph;
  renderer::CGLViewDevice m_device;
  renderer::CGlPostDevice m_postDevice;
  CInstanceViewList m_instances;
  renderer::CViewEffects m_effects;
  renderer::CCassorView m_view;
};

}  // namespace engine3d::core
