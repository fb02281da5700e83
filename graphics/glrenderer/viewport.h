/*
 * Holds one rectangle to apply and one to bring back, with m_applied telling which of Apply and
 * Restore has work to do.
 */
#pragma once
// A viewport that can be applied over the current one and restored.
#include "contracts/graphics/graph_engine.h"
#include "foundation/common/ref_forms.h"
#include "graphics/glrenderer/render_device.h"

namespace glrenderer {

class CViewport : public common::CPurgeableRefCount<IViewport> {
public:
  explicit CViewport(CRenderDevice* device) : m_device(device) {}
  // An applied viewport touches the device here, so the device must outlive it.
  ~CViewport() override { Restore(); }
  CViewport(const CViewport&) = delete;
  CViewport& operator=(const CViewport&) = delete;

  // False when already applied.
  bool Apply() override;
  // True also when nothing was applied.
  bool Restore() override;
  // Changes the stored rectangle only; the device sees it at the next Apply.
  void Set(float x, float y, float width, float height, float minDepth, float maxDepth) override;
  // The cast cuts towards zero: 10.7 reads as 10.
  int GetX() const { return static_cast<int>(m_viewport.x); }
  int GetY() const { return static_cast<int>(m_viewport.y); }
  int GetWidth() const { return static_cast<int>(m_viewport.width); }
  int GetHeight() const { return static_cast<int>(m_viewport.height); }
  float GetMinZ() const { return m_viewport.minDepth; }
  float GetMaxZ() const { return m_viewport.maxDepth; }

private:
  CRenderDevice* m_device;
  CViewportRect m_viewport;
  // Meaningful only while m_applied is true.
  CViewportRect m_saved;
  bool m_applied = false;
};

}  // namespace glrenderer
