/*
 * Carries queued sprites to a drawn frame. Build makes textures and vertex data and sets m_built;
 * Draw does nothing without that flag and clears it after a successful draw. A started transition
 * uses two pictures, the snapshot's and the queue's; otherwise the queue is drawn alone. Both
 * lists own one reference per entry, and Draw leaves the queue filled until ClearQueue.
 */
#include "graphics/spriteengine/scene_renderer.h"

#include <new>

#include "foundation/common/sjis.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/spriteengine/sprite.h"
#include "services/usernotice/message_boxes.h"

namespace spriteengine {
namespace {

void ReleaseAll(std::vector<CSprite*>* list)
{
  for (CSprite* sprite : *list)
    if (sprite) sprite->Release();
  list->clear();
}

}  // namespace

CSceneRenderer::CSceneRenderer() = default;

CSceneRenderer::~CSceneRenderer() { ReleaseDeviceObjects(); }

void CSceneRenderer::SetTransition(IViewTransitionD3D9* transition)
{
  // The new reference is taken before the old one is dropped, so setting the transition already
  // held cannot destroy it.
  if (transition) transition->AddRef();
  if (m_transition) m_transition->Release();
  m_transition = transition;
}

ITransitionDevice* CSceneRenderer::GetTransitionDevice(glrenderer::CGraphEngine* g)
{
  m_device.SetEngine(g);
  return &m_device;
}

void CSceneRenderer::QueueGrowing(CSprite* sprite)
{
  sprite->AddRef();
  m_queue.push_back(sprite);
}

void CSceneRenderer::ClearQueue()
{
  // QueueSprite takes no null, so the queue holds none.
  for (CSprite* sprite : m_queue) sprite->Release();
  m_queue.clear();
}

void CSceneRenderer::ReleaseSnapshot() { ReleaseAll(&m_snapshot); }

bool CSceneRenderer::PrepareTextures(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g)
{
  if (!g) return false;
  for (CSprite* sprite : list) {
    if (!sprite) continue;
    if (!sprite->PrepareTexture(g)) {
      usernotice::ShowMessageBox(common::SJIS("スプライト用テクスチャの作成に失敗しました"));
      return false;
    }
    CSprite* clipper = sprite->GetAlphaClipper();
    if (clipper && !clipper->PrepareTexture(g)) {
      usernotice::ShowMessageBox(common::SJIS("アルファクリッパースプライト用テクスチャの作成に失敗しました"));
      return false;
    }
  }
  return true;
}

bool CSceneRenderer::Build(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d)
{
  // Cleared first, so that a Build that fails halfway leaves nothing for Draw to use.
  m_built = false;
  if (!m_transition) return true;
  if (!g) return false;
  m_live.SetTarget(x0, y0, c, d);
  // A sprite without a texture is left out of the picture; the build goes on.
  PrepareTextures(m_queue, g);
  if (m_transition->IsStarted()) {
    m_snapshotList.SetTarget(x0, y0, c, d);
    if (!m_live.Prepare(m_queue, g)) return false;
    PrepareTextures(m_snapshot, g);
    if (!m_snapshotList.Prepare(m_snapshot, g)) return false;
  } else {
    if (!m_live.Prepare(m_queue, g)) return false;
    // A snapshot lasts only into a started transition: one taken with TakeSnapshot is lost if a
    // normal Build comes before the start.
    ReleaseSnapshot();
  }
  m_built = true;
  return true;
}

bool CSceneRenderer::DrawTransition(glrenderer::CGraphEngine* g)
{
  ITransitionDevice* device = GetTransitionDevice(g);
  // Each picture is ended even when its drawing failed, so that the target goes back to
  // the frame's and the transition can begin again next frame.
  if (!m_transition->BeginDestination(device)) return false;
  const bool oldDrawn = m_snapshotList.DrawList(m_snapshot, g);
  if (!m_transition->EndDestination() || !oldDrawn) return false;
  if (!m_transition->BeginSource(device)) return false;
  const bool newDrawn = m_live.DrawList(m_queue, g);
  if (!m_transition->EndSource() || !newDrawn) return false;
  return m_transition->Draw(device);
}

bool CSceneRenderer::Draw(glrenderer::CGraphEngine* g)
{
  if (!m_transition || !m_built) return true;
  if (!g) return false;
  if (m_transition->IsStarted()) {
    if (!DrawTransition(g)) return false;
  } else {
    g->ClearTargetAndDepth(0, 1.0f);
    // DrawList gets the same queue that Build prepared, so the queue must not change between the
    // two calls.
    if (!m_live.DrawList(m_queue, g)) return false;
  }
  m_built = false;
  return true;
}

bool CSceneRenderer::TakeSnapshot()
{
  ReleaseSnapshot();
  for (CSprite* sprite : m_queue) {
    if (!sprite) continue;
    auto* copy = new (std::nothrow) CSprite();
    if (!copy) return false;
    // The copy has no texture yet; Build makes it while the transition runs. The list keeps the
    // copy's first reference, hence no AddRef.
    copy->CopyFrom(*sprite);
    m_snapshot.push_back(copy);
  }
  return true;
}

void CSceneRenderer::ReleaseSpritePlugins()
{
  // Only the snapshot's copies let go of their 3D layers; the queued sprites keep theirs.
  for (CSprite* sprite : m_snapshot)
    if (sprite) sprite->Set3DLayerPlugin(nullptr);
}

void CSceneRenderer::ReleaseDeviceObjects()
{
  m_live.ReleaseBuffers();
  m_snapshotList.ReleaseBuffers();
  m_device.ReleaseDeviceObjects();
  // From here on Build succeeds without building anything, until SetTransition supplies another
  // transition.
  SetTransition(nullptr);
  m_built = false;
  ReleaseSnapshot();
  ClearQueue();
}

}  // namespace spriteengine
