#pragma once
// The sprite scene: the queue the parts engine fills every frame, built into vertex data
// by the sprite engine's Update and drawn once by its plug-in inside the graphics engine's
// frame. While a transition is started, the snapshot (the last normally built frame) is
// drawn as the old picture and the live queue as the new one. No sorting: queue order is
// drawing order.
#include <vector>

#include "contracts/graphics/view_transition.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/spriteengine/sprite_list_renderer.h"
#include "graphics/spriteengine/transition_device.h"

namespace glrenderer {
class CGraphEngine;
}

namespace spriteengine {

class CSceneRenderer {
public:
  CSceneRenderer();
  virtual ~CSceneRenderer();
  CSceneRenderer(const CSceneRenderer&) = delete;
  CSceneRenderer& operator=(const CSceneRenderer&) = delete;

  // Holds the transition the scene draws through (null drops it); without one nothing is
  // built or drawn.
  void SetTransition(IViewTransitionD3D9* transition);
  IViewTransitionD3D9* GetTransition() const { return m_transition; }

  // Appends the sprite (null: nothing) and takes a reference on it. Inline: every shown
  // sprite comes here every frame, and the caller mostly knows it is not null.
  void QueueSprite(CSprite* sprite)
  {
    if (!sprite) return;
    // A full queue grows out of line, so that the inlined common case makes no call and the
    // caller's loop keeps its values across it (bench/parts_frame.cpp).
    if (m_queue.size() == m_queue.capacity()) [[unlikely]]
      return QueueGrowing(sprite);
    sprite->AddRef();
    m_queue.push_back(sprite);
  }
  void ClearQueue();
  // Builds the queue for a c x d target with every sprite moved by (x0, y0) pixels.
  bool Build(glrenderer::CGraphEngine* g, int x0, int y0, int c, int d);
  // Draws what the last Build built, once.
  bool Draw(glrenderer::CGraphEngine* g);
  // Copies the queued sprites as the old picture of the next transition.
  bool TakeSnapshot();
  void ReleaseSnapshot();
  void ReleaseSpritePlugins();
  void ReleaseDeviceObjects();

  bool IsBuilt() const { return m_built; }
  const std::vector<CSprite*>& GetQueue() const { return m_queue; }
  const std::vector<CSprite*>& GetSnapshot() const { return m_snapshot; }
  const CSpriteListRenderer& GetLiveList() const { return m_live; }
  const CSpriteListRenderer& GetSnapshotList() const { return m_snapshotList; }

  // Every sprite's texture (and its clipper's); false at the first engine failure.
  static bool PrepareTextures(const std::vector<CSprite*>& list, glrenderer::CGraphEngine* g);

  // The engine as the transition draws through it; the one to prepare the transition with.
  ITransitionDevice* GetTransitionDevice(glrenderer::CGraphEngine* g);

private:
  // QueueSprite when the queue has no room left.
  [[gnu::noinline]] void QueueGrowing(CSprite* sprite);
  bool DrawTransition(glrenderer::CGraphEngine* g);

  bool m_built = false;
  CSpriteListRenderer m_live;
  CSpriteListRenderer m_snapshotList;
  IViewTransitionD3D9* m_transition = nullptr;
  std::vector<CSprite*> m_queue;
  std::vector<CSprite*> m_snapshot;
  CEngineTransitionDevice m_device{nullptr};
};

}  // namespace spriteengine
