/*
 * Joins the 3D scenes to the renderer, the worker, the resources and the model registry they
 * share. The constructor only installs callbacks; PrepareCreation fetches the shared parts when a
 * plug-in is created. From then on Update steps the scenes. ReleaseDeviceObjects drops the
 * renderer and sets a flag, which makes the next Update fetch it again through RestoreDevice. The
 * plug-in list outlives this object, so the destructor takes its callbacks out of it.
 */
#include "engine3d/core/app_object.h"

#include <thread>

#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/scene_view.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/data/game_texture.h"
#include "graphics/glrenderer/graph_engine.h"

namespace engine3d::core {

namespace {

// A scene with a renderer has its mode in the model's settings; the plug-in's own field counts
// only without one.
int32_t DrawModeOf(const CLayerPlugin& plugin)
{
  return plugin.renderer ? plugin.renderer->Engine().Model().Settings().drawMode : plugin.drawMode;
}

}  // namespace

// m_services is declared before m_owner and so is ready when m_owner takes the error reporter from
// it; the parameter has been moved from by then.
CApp::CApp(CScene3DPlugins& plugins, SServices services)
    : m_plugins(plugins), m_services(std::move(services)), m_owner(m_worker, m_jobs, m_services.reportError)
{
  m_plugins.SetCreateGate([this] { return PrepareCreation(); });
  if (m_services.clock) {
    m_plugins.SetRendererMaker([this] { return MakeRenderer(); });
    m_owner.SetViewMaker(
        [this](renderer::CCassorModel& model, bool threadLoading) -> std::unique_ptr<renderer::ISceneView> {
          // The renderer and the resources are read when a view is made, not when this callback is
          // installed, at which time both are still null.
          auto view = CSceneView::Make(m_graph, m_owner, model, &m_worker,
                                       m_resources ? m_resources->GetTextureManager() : nullptr, threadLoading);
          if (view) view->Instances().SetEffectServices(m_resources.get(), m_services.effectSound);
          return view;
        });
  }
}

CApp::~CApp()
{
  m_plugins.SetCreateGate({});
  m_worker.Clear();
  m_plugins.DestroyAll();
  if (m_services.clock) m_plugins.SetRendererMaker({});
  if (m_registry) m_registry->Remove(this);
  // The jobs hold a plain pointer to the manager, so it is cleared before the manager is deleted.
  m_jobs.SetResources(nullptr);
  m_resources.reset();
  // Needs m_graph, so it comes before the reference is given back.
  UnregisterDeviceNotice();
  if (m_graph) m_graph->Release();
}

void CApp::RegisterDeviceNotice()
{
  // Only the GL renderer announces its resets; another renderer has no device to lose.
  if (auto* engine = dynamic_cast<glrenderer::CGraphEngine*>(m_graph)) engine->AddPlugin(&m_deviceNotice);
}

void CApp::UnregisterDeviceNotice()
{
  if (auto* engine = dynamic_cast<glrenderer::CGraphEngine*>(m_graph)) engine->RemovePlugin(&m_deviceNotice);
}

bool CApp::RestoreDevice()
{
  if (!m_graph && m_services.graphEngine) m_graph = m_services.graphEngine();
  if (!m_graph) return true;  // tried again at the next step
  RegisterDeviceNotice();
  m_deviceReleased = false;
  for (size_t i = 0; i < m_plugins.GetListSize(); ++i) {
    CLayerPlugin* plugin = m_plugins.GetPlugin(static_cast<int32_t>(i));
    if (plugin && plugin->renderer && !plugin->renderer->Engine().RestoreDevice(m_graph)) return false;
  }
  return true;
}

std::unique_ptr<renderer::CPlugin> CApp::MakeRenderer()
{
  auto plugin = std::make_unique<renderer::CPlugin>(m_owner);
  if (!plugin->Engine().Init(m_graph, m_services.clock())) return nullptr;
  return plugin;
}

// Each step is skipped when its part is already there. If joining the registry fails, the next
// attempt finds the renderer, resources and worker in place and tries only the registry again.
bool CApp::PrepareCreation()
{
  if (!m_graph && m_services.graphEngine) m_graph = m_services.graphEngine();
  if (!m_graph) return false;
  RegisterDeviceNotice();
  if (!m_resources && m_services.makeResources) {
    m_resources = m_services.makeResources();
    if (!m_resources) return false;
    m_resources->SetModelLoaders(&EngineModelLoaders());
    m_resources->CreateTextureManager();
    m_jobs.SetResources(m_resources.get());
  }
  if (!m_worker.IsRunning() && !m_worker.Start()) return false;
  // Reports made on this thread show at once; the worker's wait for the frame step's end.
  data::Set3DMainThread(std::this_thread::get_id());
  // The pointer stays in a local until Add succeeds, so a non-null m_registry means joined, and
  // the destructor calls Remove only then.
  if (!m_registry) {
    IGavrelModelEngine* registry = m_services.registry ? m_services.registry() : nullptr;
    if (!registry || !registry->Add(this)) return false;
    m_registry = registry;
  }
  return true;
}

int32_t CApp::GetDrawMode(int32_t index) const
{
  const CLayerPlugin* plugin = m_plugins.GetPlugin(index);
  return plugin ? DrawModeOf(*plugin) : -1;
}

bool CApp::SetDrawMode(int32_t index, int32_t mode)
{
  CLayerPlugin* plugin = m_plugins.GetPlugin(index);
  if (!plugin) return false;
  // Taken before set() overwrites the mode. Going from 0 to 2 turns drawing on for the parts;
  // going from 2 to 3 changes only the mode.
  const int32_t previous = DrawModeOf(*plugin);
  auto set = [&] {
    plugin->drawMode = mode;
    if (plugin->renderer) plugin->renderer->Engine().SetDrawMode(mode);
  };
  if (mode < 1) {
    set();
    m_plugins.SetDrawing(false);
    return true;
  }
  // The device is tried before set(), which is why a failure leaves the old mode in place.
  if (!m_graph || !m_graph->CreateDevice()) {
    if (m_services.reportError) m_services.reportError("描画モードの切り替えに失敗しました");
    return true;
  }
  RegisterDeviceNotice();
  set();
  if (previous < 1) m_plugins.SetDrawing(true);
  return true;
}

bool CApp::Update()
{
  // What the scenes and the worker reported meanwhile is shown together at the end.
  const data::C3DErrorBatch batch;
  // The renderer comes back before any model is built in this step.
  if (m_deviceReleased && !RestoreDevice()) return false;
  for (size_t i = 0; i < m_plugins.GetListSize(); ++i) {
    CLayerPlugin* plugin = m_plugins.GetPlugin(static_cast<int32_t>(i));
    if (plugin && plugin->renderer && !plugin->renderer->Engine().BuildModel()) return false;
  }
  if (m_resources) m_resources->PurgeCaches();
  if (m_services.purgeCaches) m_services.purgeCaches();
  return true;
}

bool CApp::ReleaseDeviceObjects()
{
  for (size_t i = 0; i < m_plugins.GetListSize(); ++i) {
    CLayerPlugin* plugin = m_plugins.GetPlugin(static_cast<int32_t>(i));
    if (plugin && plugin->renderer) plugin->renderer->Engine().ReleaseDevice();
  }
  // Done while m_graph still points to the engine that holds the notice; the views above have
  // dropped their device objects by now.
  UnregisterDeviceNotice();
  if (m_graph) m_graph->Release();
  m_graph = nullptr;
  m_deviceReleased = true;
  return true;
}

}  // namespace engine3d::core
