/*
 * Drives one 3D scene through its frames, device resets, suspensions and saved states. A frame
 * runs BuildModel, BuildView and DrawView in that order: the first reads the clock, and the view
 * build reuses the elapsed time it stored. Mode changes, suspend, resume, device restore and load
 * make or drop the view to follow the draw mode and the suspended flag, while the model object
 * outlives them all.
 */
#include "engine3d/renderer/cassor_engine.h"

#include <utility>

#include "engine3d/renderer/engine_state_versions.h"

namespace engine3d::renderer {

uint32_t CTimer::Advance()
{
  const uint32_t now = clock ? clock->Get() : 0;
  // The unsigned difference stays right when the clock wraps past its top. From 1000 to 1016 it is
  // 16; from 1000 back to 990 it is 4294967286, which the cap below turns into 100.
  const uint32_t difference = now - previous;
  if (previous == 0 || difference == 0) {
    elapsed = 1;
  } else {
    elapsed = difference > 100 ? 100 : difference;
  }
  previous = now;
  return elapsed;
}

CCassorEngine::CCassorEngine(ISceneOwner& owner) : m_owner(owner), m_model(owner) {}

CCassorEngine::~CCassorEngine() { Clear(); }

bool CCassorEngine::Init(IGraphEngine* graph, korv43vm::ITimer* clock)
{
  Clear();
  if (graph) {
    graph->AddRef();
    m_graph = graph;
  }
  if (!m_model.Reset()) return false;
  if (!clock) return false;
  m_timer.clock = clock;
  m_timer.previous = 0;
  return true;
}

void CCassorEngine::Clear()
{
  // The view goes before the graph engine whose device objects it holds, and the instances are
  // cleared only once the worker is idle, since it may still be using them.
  m_view.reset();
  if (m_graph) {
    m_graph->Release();
    m_graph = nullptr;
  }
  m_owner.WaitUntilIdle();
  m_model.Instances().Clear();
  m_suspended = false;
}

bool CCassorEngine::BuildModel()
{
  const uint32_t elapsed = m_timer.Advance();
  m_owner.SetErrorQueueing(true);
  bool result = m_model.Instances().Update(elapsed, m_timer.timeFactor);
  if (!result) m_owner.Report3DError("モデルのビルドに失敗しました");
  // Flushed on success too, so messages queued by the update are shown either way; BuildView and
  // DrawView flush only when they fail.
  m_owner.Flush3DErrors();
  m_owner.SetErrorQueueing(false);
  return result;
}

bool CCassorEngine::BuildView()
{
  if (m_suspended || !m_view) return true;
  m_owner.SetErrorQueueing(true);
  if (!m_view->Build(m_timer.elapsed)) {
    m_owner.Report3DError("ビューのビルドに失敗しました");
    m_owner.Flush3DErrors();
    m_owner.SetErrorQueueing(false);
    return false;
  }
  // What was queued stays queued for the step that shows it.
  m_owner.SetErrorQueueing(false);
  return true;
}

bool CCassorEngine::DrawView()
{
  if (m_suspended || !m_drawingEnabled || !m_view) return true;
  m_owner.SetErrorQueueing(true);
  if (!m_view->Draw()) {
    m_owner.Report3DError("ビューの描画に失敗しました");
    m_owner.Flush3DErrors();
    m_owner.SetErrorQueueing(false);
    // Later calls return true without drawing, so a failing draw is reported once instead of in
    // every frame.
    m_drawingEnabled = false;
    return false;
  }
  m_owner.SetErrorQueueing(false);
  return true;
}

bool CCassorEngine::CreateView()
{
  if (m_view) return true;
  m_view = m_owner.MakeView(m_model, m_threadLoading);
  return m_view != nullptr;
}

bool CCassorEngine::SetDrawMode(int32_t mode)
{
  if (!m_suspended) {
    if (mode >= 1) {
      CreateView();
    } else {
      m_view.reset();
    }
  }
  // While suspended only this number changes; Resume reads it to decide whether a view is needed.
  m_model.Settings().drawMode = mode;
  return true;
}

void CCassorEngine::ReleaseDevice()
{
  m_view.reset();
  if (m_graph) std::exchange(m_graph, nullptr)->Release();
}

bool CCassorEngine::RestoreDevice(IGraphEngine* graph)
{
  // Taken only when none is held, so a second call does not add a second reference.
  if (!m_graph && graph) {
    graph->AddRef();
    m_graph = graph;
  }
  if (m_view || m_suspended || m_model.Settings().drawMode < 1) return true;
  if (!CreateView()) return false;
  m_view->MarkRestored();
  return true;
}

void CCassorEngine::SetThreadLoading(bool on)
{
  if (on == m_threadLoading) return;
  m_model.SetInstanceFlag(on);
  if (m_view) m_view->SetThreadLoading(on);
  m_threadLoading = on;
}

bool CCassorEngine::IsLoading() { return m_model.Instances().IsLoading() || (m_view && m_view->IsLoading()); }

bool CCassorEngine::Suspend()
{
  if (m_suspended) return true;
  if (IsLoading()) return m_owner.Report3DError("スレッドローディング中はサスペンドできません");
  m_view.reset();
  m_suspended = true;
  return true;
}

bool CCassorEngine::Resume()
{
  if (!m_suspended) return true;
  if (IsLoading()) return m_owner.Report3DError("スレッドローディング中はレジュームできません");
  // The suspended flag falls only after the view stands, so a failed resume leaves the scene
  // suspended and can be tried again.
  if (m_model.Settings().drawMode >= 1 && !CreateView())
    return m_owner.Report3DError("レジュームでのDirect3Dオブジェクト作成に失敗しました");
  // Zero makes the next frame count 1 ms instead of the whole time spent suspended.
  m_timer.previous = 0;
  m_suspended = false;
  return true;
}

// The record: docs/save-format.md, "3D engine record".
bool CCassorEngine::SaveState(fileimage::CFileImageMaker& out)
{
  out.WriteUInt(kEngineStateVersion);
  if (!m_model.SaveState(out)) return false;
  out.WriteByte(m_threadLoading ? 1 : 0);
  out.WriteByte(m_suspended ? 1 : 0);
  return true;
}

bool CCassorEngine::LoadState(fileimage::CFileImageAnalyser& in)
{
  uint32_t version = 0;
  if (!in.ReadUInt(version) || version != kEngineStateVersion) return false;
  SPendingModel pending;
  uint8_t threadLoading = 0;
  bool suspended = false;
  if (!m_model.ReadState(in, pending) || !in.ReadByte(threadLoading) || !in.ReadBool(suspended)) return false;
  m_model.ApplyState(std::move(pending));
  // The view is rebuilt inline; the saved flag is taken once it stands.
  m_threadLoading = false;
  m_suspended = suspended;
  if (m_suspended || m_model.Settings().drawMode < 1) {
    m_view.reset();  // a view stands only while drawing and not suspended
  } else if (!CreateView()) {
    return false;
  }
  m_timer.previous = 0;
  if (!BuildView()) return false;
  if (m_view) m_view->MarkRestored();
  m_threadLoading = threadLoading == 1;
  return true;
}

}  // namespace engine3d::renderer
