/*
 * Carries a draw from its parameters to the device: the permutation record is built, the engine
 * selects shaders from it, then the textures are bound. The record lives in the shader object and
 * is overwritten by the next draw. CreateShader has to run before a draw can be applied.
 */
#include "engine3d/renderer/renderer.h"

namespace engine3d::renderer {

bool CShader::Apply(const IDrawParam& draw, const IRenderParam& render, const CRenderConfig& config)
{
  ITexture* normalMap = draw.GetNormalMap();
  // Without a normal map or a query this is false, and Build then lowers bump modes 2 and 3 to 1.
  const bool normalAlpha = normalMap && m_normalMapAlpha && m_normalMapAlpha(normalMap);
  if (!m_param.Build(draw, render, config, m_level30Allowed, normalAlpha)) return false;
  if (!m_graph.Set3DShader(&render, &draw, &m_param)) return false;
  if (!BindTextures(draw, render)) return false;
  // Tests the built record, not the draw, since Build may have cleared the flag, for instance at
  // level 20.
  if (m_param.softFogEdge) {
    ITexture* zMap = render.GetZMap();
    return zMap && zMap->Bind(kZMapStage, 0, 1, 1);
  }
  return true;
}

bool CShader::BindTextures(const IDrawParam& draw, const IRenderParam& render)
{
  const int32_t filter =
      TextureFilterFor(render.GetTextureFilterLevel(), m_graph.CanUseAnisotropicFilter(), m_graph.GetMaxAnisotropy());
  struct SStage {
    ITexture* texture;
    bool sampler;
  };
  const SStage stages[] = {{draw.GetTexture(), draw.GetTextureSampler()},
                           {draw.GetLightMap(), draw.GetLightMapSampler()},
                           {draw.GetNormalMap(), draw.GetNormalMapSampler()},
                           {draw.GetSecondTexture(), draw.GetSecondTextureSampler()},
                           {draw.GetSecondNormalMap(), draw.GetSecondNormalMapSampler()}};
  for (int stage = 0; stage < 5; ++stage) {
    const SStage& s = stages[stage];
    // An absent texture leaves its stage as it was.
    if (s.texture && !s.texture->Bind(stage, filter, 1, s.sampler ? 1 : 0)) return false;
  }
  return true;
}

bool CRenderer::CreateShader(IGraphEngine& graph)
{
  // Destroys the old selection first, so that its destructor resets its engine's shader before a
  // new selection exists.
  m_shader.reset();
  m_shader = std::make_unique<CShader>(graph, graph.CanUseFilterShaders());
  m_graph = &graph;
  graph.ResetCurrentShader();
  return true;
}

bool CRenderer::ResetShader()
{
  if (!m_shader || !m_graph) return true;
  m_graph->ResetCurrentShader();
  return true;
}

}  // namespace engine3d::renderer
