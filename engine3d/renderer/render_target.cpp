/*
 * Holds at most one engine texture and keeps the recorded size and arguments in step with it: they
 * are set only once the texture has been made, and zeroed on release.
 */
#include "engine3d/renderer/render_target.h"

#include <algorithm>

namespace engine3d::renderer {

bool CRenderTarget::Create(int32_t width, int32_t height, int32_t format, int32_t multiSampleLevel,
                           int32_t lastArgument, IGraphEngine& graph, ISceneOwner& owner)
{
  Release();
  m_texture = graph.CreateRenderTexture();
  if (!m_texture) return false;
  if (!m_texture->Create(width, height, 1, format, multiSampleLevel)) {
    Release();
    return owner.Report3DError("レンダーターゲットの作成に失敗しました\nビデオカードが対応していない可能性があります");
  }
  m_width = width;
  m_height = height;
  m_lastArgument = lastArgument;
  m_multiSampleLevel = multiSampleLevel;
  m_created = true;
  return true;
}

void CRenderTarget::Release()
{
  if (m_texture) m_texture->Release();
  m_texture = nullptr;
  m_width = m_height = m_lastArgument = m_multiSampleLevel = 0;
  m_created = false;
}

// Level 2 gives 1024; from level 13 the shift yields 0, which the lower bound raises to 1. The
// clamp keeps the shift count valid for a 32-bit int.
int32_t ShadowMapSide(int32_t level) { return std::max(4096 >> std::clamp(level, 0, 31), 1); }

}  // namespace engine3d::renderer
