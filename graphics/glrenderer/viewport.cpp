/*
 * Puts a rectangle on the device and later brings back the one it replaced; nested viewports must
 * be restored in reverse order, as each returns what it found.
 */
#include "graphics/glrenderer/viewport.h"

namespace glrenderer {

bool CViewport::Apply()
{
  if (m_applied || !m_device) return false;
  m_saved = m_device->GetViewport();
  m_device->SetViewport(m_viewport);
  m_applied = true;
  return true;
}

bool CViewport::Restore()
{
  if (!m_applied) return true;
  m_device->SetViewport(m_saved);
  m_applied = false;
  return true;
}

void CViewport::Set(float x, float y, float width, float height, float minDepth, float maxDepth)
{
  m_viewport = {x, y, width, height, minDepth, maxDepth};
}

}  // namespace glrenderer
