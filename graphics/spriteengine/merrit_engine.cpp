/*
 * Sets up the engine's services, owns its plug-in and scene, and builds or captures a picture.
 * Init fetches window and timer from the main system, then starts the meter and pacing, then tries
 * the renderer. A missing plug-in or scene is a valid state afterwards: building a scene then
 * returns false while timing goes on. Clock, sleep and client size each have a fallback for when
 * their source is absent.
 */
#include "graphics/spriteengine/merrit_engine.h"

#include <memory>
#include <utility>

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/thread/millisecond_clock.h"
#include "graphics/encodecg/encode_cg.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/scene_draw_plugin.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/viewtrans/transition.h"
#include "platform/system/clock.h"

namespace spriteengine {
namespace {

// The cast is not checked at run time, so T must be the interface that the GUID stands for.
template <typename T>
T* Ask(IMainSystem* mainSystem, const GUID& guid)
{
  return mainSystem ? static_cast<T*>(mainSystem->GetInterface(&guid)) : nullptr;
}

}  // namespace

CMerritEngine::CMerritEngine(MerritServices services) : m_services(std::move(services)) {}

CMerritEngine::~CMerritEngine()
{
  ReleaseScene();
  if (m_encoder) m_encoder->Release();
}

// Each member is null before its object goes, so a second call does nothing and code reached
// during the release finds no half-gone object.
void CMerritEngine::ReleaseScene()
{
  // The plug-in lets the scene release its device objects on the way out, so it goes first.
  if (CSceneDrawPlugin* plugin = std::exchange(m_plugin, nullptr)) plugin->Release();
  delete std::exchange(m_scene, nullptr);
}

// Text is written as UTF-8 in the source and converted for the callback; without a callback it is
// dropped.
void CMerritEngine::ShowMessage(const char* utf8Text) const
{
  if (m_services.showMessage) m_services.showMessage(common::SJIS(utf8Text));
}

void CMerritEngine::Sleep(uint32_t milliseconds) const
{
  if (m_services.sleep) {
    m_services.sleep(milliseconds);
  } else {
    platform::system::SleepMilliseconds(milliseconds);
  }
}

uint32_t CMerritEngine::Now() const { return m_timer ? m_timer->Get() : thread::GetMonotonicTime(); }

int CMerritEngine::ClientWidth() const { return m_mainWindow ? m_mainWindow->GetClientWidth() : 0; }

int CMerritEngine::ClientHeight() const { return m_mainWindow ? m_mainWindow->GetClientHeight() : 0; }

bool CMerritEngine::Init(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  m_mainSystem = mainSystem;
  m_mainWindow = Ask<IMainWindow>(mainSystem, guids::IMainWindow3);
  if (!m_mainWindow) return false;
  m_timer = Ask<korv43vm::ITimer>(mainSystem, guids::ITimer);
  if (!m_timer) return false;
  // A repeated Init gives up the earlier encoder before taking a new one.
  if (m_encoder) m_encoder->Release();
  m_encoder = CreateEncodeCG();
  if (!m_encoder) return false;
  // Meter and pacing window both take their start time from m_timer, so it has to be set by now.
  m_meter.Start(m_timer);
  RestartPacingWindow();
  // A renderer that cannot start leaves the engine pacing without drawing.
  BuildPlugin();
  return true;
}

bool CMerritEngine::BuildPlugin()
{
  ReleaseScene();
  m_plugin = new CSceneDrawPlugin(this);
  // Failing here leaves a plug-in without a scene, which is why callers test both pointers.
  if (!m_plugin->Attach(m_mainSystem)) return false;
  m_scene = new CSceneRenderer();
  m_scene->ReleaseDeviceObjects();
  IViewTransitionD3D9* transition = viewtrans::CreateViewTransition();
  if (!transition) return false;
  m_scene->SetTransition(transition);
  // Drops the reference from creation, leaving the scene as the holder.
  transition->Release();
  return true;
}

// Tests no pointers: the caller makes sure of m_scene and m_plugin first. It shows no message
// either, which suits UpdateTransition.
bool CMerritEngine::BuildSceneQuietly()
{
  return m_scene->Build(m_plugin->GetGraphEngine(), m_offsetX, m_offsetY, ClientWidth(), ClientHeight());
}

bool CMerritEngine::BuildScene()
{
  // Counted before the build, so a failed frame still enters the rate.
  m_meter.Step();
  if (!m_scene || !m_plugin) return false;
  if (BuildSceneQuietly()) return true;
  ShowMessage("Direct3Dビューの構築に失敗しました");
  return false;
}

bool CMerritEngine::CaptureScreen(ISurface* target)
{
  if (!target) return false;
  auto* graph = Ask<IGraphEngine>(m_mainSystem, guids::IGraphEngine);
  if (!graph) return false;
  bool ok = false;
  if (BuildScene()) {
    if (m_keepSnapshot && m_scene) m_scene->TakeSnapshot();
    // RenderToSurface is called on the concrete renderer, so another IGraphEngine implementation
    // makes the capture fail.
    auto* renderer = dynamic_cast<glrenderer::CGraphEngine*>(graph);
    ok = renderer && renderer->RenderToSurface(target);
  }
  // Reached whether or not the build succeeded, so the reference to the graph engine is given back
  // either way.
  graph->Release();
  return ok;
}

bool SaveMemoryToFile(const std::string& path, IMemory* data)
{
  if (!data) return false;
  const int size = data->GetSize();
  // Null data is refused only when there are bytes to write; a size of 0 goes on to the write.
  if (size > 0 && !data->GetData()) return false;
  return filesystem::WriteWholeFile(path, data->GetData(), size);
}

}  // namespace spriteengine
