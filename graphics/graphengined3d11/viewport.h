/*
 * Holds a viewport rectangle together with room for a saved one, and ties the restore to the
 * object's lifetime.
 */
#pragma once
// A viewport that can be applied over the current one and restored.
#include "graphics/graphengined3d11/direct3d_device.h"

namespace graphengined3d11 {

class CViewport {
public:
  explicit CViewport(CDirect3DDevice* device) : m_device(device) {}
  // Leaving the scope restores without an explicit call, also when Apply never ran. The device is
  // held as a plain pointer, so it must outlive this object.
  ~CViewport() { Restore(); }
  // A copy would carry m_saved and m_applied along and restore a second time.
  CViewport(const CViewport&) = delete;
  CViewport& operator=(const CViewport&) = delete;

  // False when already applied.
  bool Apply();
  bool Restore();
  void Set(int x, int y, int width, int height, float minDepth, float maxDepth);
  int GetX() const { return static_cast<int>(m_viewport.x); }
  int GetY() const { return static_cast<int>(m_viewport.y); }
  int GetWidth() const { return static_cast<int>(m_viewport.width); }
  int GetHeight() const { return static_cast<int>(m_viewport.height); }
  float GetMinZ() const { return m_viewport.minDepth; }
  float GetMaxZ() const { return m_viewport.maxDepth; }

private:
  CDirect3DDevice* m_device;
  CViewportRect m_viewport;
  CViewportRect m_saved;
  bool m_applied = false;
};

}  // namespace graphengined3d11
