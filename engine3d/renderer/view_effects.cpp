/*
 * Passes the view's requests on to the split shadow maps and the ambient-occlusion frame,
 * unpacking the scene settings into the arguments each one needs. The maps have to be created and
 * drawn before split 0 can be bound for lighting.
 */
#include "engine3d/renderer/view_effects.h"

namespace engine3d::renderer {

bool CViewEffects::DrawShadowMaps(const SSceneSettings& settings, const models::CSphereVolumeList& casters)
{
  return m_shadows.Build(settings, casters, [&](CShadowMap& map) {
    return m_casters.DrawShadowCasters(map, m_graph, settings.shadowMode);
  });
}

bool CViewEffects::BindShadowMap(int32_t stage, const SSceneSettings& settings, math3d::SMatrix& matrix,
                                 float& boundary)
{
  const CShadowMap* map = m_shadows.GetMap(0);
  IRenderTexture* blurred = map ? map->GetBlurredTexture() : nullptr;
  // A false return leaves matrix and boundary unwritten, so a caller has to stop there rather than
  // use them.
  if (!blurred || !blurred->Bind(stage, 1, 0, 1)) return false;
  matrix = m_shadows.GetShadowMatrix();
  boundary = SplitBoundary(settings, 0);
  return true;
}

bool CViewEffects::DrawShadowDebugSprites()
{
  for (size_t i = 0; i < m_shadows.GetCount(); ++i)
    if (!m_shadows.GetMap(i)->DrawDebugSprite()) return false;
  return true;
}

bool CViewEffects::RenderAO(IRenderTexture* zMap, const SSceneSettings& settings)
{
  return m_ao.Render(m_graph, m_device, zMap, m_ao.GetWidth(), m_ao.GetHeight(), settings.projection,
                     settings.aoValues);
}

}  // namespace engine3d::renderer
