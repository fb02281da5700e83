// The program's frame as the sprite engine runs it: building (or skipping) the scene,
// transition frames and the adaptive sleep between frames.
#include "contracts/mainsystem/guids.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/merrit_engine.h"
#include "graphics/spriteengine/scene_draw_plugin.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "services/present/surface_updater.h"

namespace spriteengine {

void CMerritEngine::RestartPacingWindow()
{
  m_pacingFrames = 0;
  m_pacingStart = Now();
}

int CMerritEngine::Update()
{
  ++m_pacingFrames;
  if (m_skipRequest && m_skipAllowed && !m_skipSuspended) {
    if (++m_skipCounter < kSkipInterval) {
      // A skipped frame must not count as a fast one, or the pacing would slow down.
      RestartPacingWindow();
      m_meter.Step();
      return 1;
    }
    m_skipCounter = 0;
  }
  if (!BuildScene()) return 0;
  korv40::CountBuiltFrame();
  if (m_keepSnapshot && m_scene) m_scene->TakeSnapshot();
  return 1;
}

void CMerritEngine::Wait()
{
  if (m_inactiveWait && m_mainWindow && !m_mainWindow->IsWindowForeground()) Sleep(50);
  if (m_adaptiveWaitOn) AdaptiveSleep();
  // Always yield a little, even when the wait has come down to 0.
  Sleep(1);
}

void CMerritEngine::AdaptiveSleep()
{
  const uint32_t elapsed = Now() - m_pacingStart;
  if (elapsed < kPacingWindow) {
    Sleep(static_cast<uint32_t>(m_adaptiveWait));
    return;
  }
  // Counted in frames rather than frames x 1000, which overflows on a long window.
  if (m_pacingFrames >= kFramesToSlowDown) {
    ++m_adaptiveWait;
  } else if (m_pacingFrames <= kFramesToSpeedUp && m_adaptiveWait > 0) {
    --m_adaptiveWait;
  }
  Sleep(static_cast<uint32_t>(m_adaptiveWait));
  RestartPacingWindow();
}

void CMerritEngine::SetAdaptiveWait(bool on)
{
  if (on && !m_adaptiveWaitOn) RestartPacingWindow();
  m_adaptiveWaitOn = on;
}

void CMerritEngine::SetSceneOffset(int x, int y)
{
  m_offsetX = x;
  m_offsetY = y;
}

bool CMerritEngine::SetKeepSnapshot(bool keep)
{
  if (m_keepSnapshot && !keep && m_scene) m_scene->ReleaseSnapshot();
  m_keepSnapshot = keep;
  return true;
}

bool CMerritEngine::StartTransition(int effect)
{
  if (!m_scene) return false;
  int option = 0;
  if (auto* options = static_cast<IDXOption*>(m_mainSystem ? m_mainSystem->GetInterface(&guids::IDXOption) : nullptr)) {
    if (!options->Get(0, &option)) option = 0;
  }
  IViewTransitionD3D9* transition = m_scene->GetTransition();
  glrenderer::CGraphEngine* graph = m_plugin ? m_plugin->GetGraphEngine() : nullptr;
  if (!transition || !graph) return false;
  return transition->Prepare(m_scene->GetTransitionDevice(graph), ClientWidth(), ClientHeight(), option) &&
         transition->Start(effect);
}

bool CMerritEngine::UpdateTransition(float progress)
{
  ++m_pacingFrames;
  m_meter.Step();
  if (!m_scene || !m_plugin) return false;
  IViewTransitionD3D9* transition = m_scene->GetTransition();
  if (!transition || !BuildSceneQuietly()) return false;
  korv40::CountBuiltFrame();
  // No snapshot: the one the last Update took stays the transition's old picture.
  transition->SetProgress(progress);
  return true;
}

bool CMerritEngine::EndTransition()
{
  IViewTransitionD3D9* transition = m_scene ? m_scene->GetTransition() : nullptr;
  return transition && transition->End();
}

}  // namespace spriteengine
