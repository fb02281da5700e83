#pragma once
// The view's renderer: the frame's render parameters and configuration and the shader
// selection (`CShader`), which per draw builds the permutation record, has the graphics
// engine select and fill the shaders, and binds the draw's textures to their stages.
#include <functional>
#include <memory>

#include "engine3d/renderer/render_param.h"
#include "engine3d/renderer/shader_permutation.h"

namespace engine3d::renderer {

// Sampler stages the renderer binds besides the draw's own textures (0 to 4).
inline constexpr int kShadowMapStage = 5;
inline constexpr int kZMapStage = 6;

class CShader {
public:
  // Whether a normal map carries height in its alpha (bump modes 2 and 3 need it); without
  // an answer a normal map is taken as having none.
  using NormalMapAlpha = std::function<bool(ITexture*)>;

  // The graph engine is not counted: the view that owns the renderer holds it.
  CShader(IGraphEngine& graph, bool level30Allowed) : m_graph(graph), m_level30Allowed(level30Allowed) {}
  ~CShader() { m_graph.ResetCurrentShader(); }
  CShader(const CShader&) = delete;
  CShader& operator=(const CShader&) = delete;

  // Builds the record, has the engine select it, binds the textures, and with a soft fog
  // edge the frame's Z map on stage 6; false at the first step that fails.
  bool Apply(const IDrawParam& draw, const IRenderParam& render, const CRenderConfig& config);
  // Stages 0 to 4: texture, light map, normal map, second texture, second normal map, each
  // present one with the frame's filter as the device allows it.
  bool BindTextures(const IDrawParam& draw, const IRenderParam& render);

  void SetNormalMapAlpha(NormalMapAlpha query) { m_normalMapAlpha = std::move(query); }
  // The record of the last Apply.
  const CShaderParam& GetLastParam() const { return m_param; }

private:
  IGraphEngine& m_graph;
  bool m_level30Allowed;
  NormalMapAlpha m_normalMapAlpha;
  CShaderParam m_param;
};

class CRenderer {
public:
  // A new shader selection for the engine (its level-30 answer kept); resets the engine's
  // current shader. True.
  bool CreateShader(IGraphEngine& graph);
  // False without a shader selection.
  bool ApplyShader(const IDrawParam& draw) { return m_shader && m_shader->Apply(draw, m_param, m_config); }
  // True without a shader selection.
  bool ResetShader();

  CRenderParam& Param() { return m_param; }
  CRenderConfig& Config() { return m_config; }
  CShader* Shader() { return m_shader.get(); }

private:
  CRenderParam m_param;
  CRenderConfig m_config;
  std::unique_ptr<CShader> m_shader;
  IGraphEngine* m_graph = nullptr;
};

}  // namespace engine3d::renderer
