#pragma once
// The shader permutation a 3D draw asks for: a record derived per draw from its draw
// parameters, the frame's render parameters and the render configuration, which the
// graphics engine turns into its shader keys. Built on the stack for every draw.
#include <cstdint>

#include "contracts/graphics/render_param.h"
#include "contracts/graphics/shader_param.h"

namespace engine3d::renderer {

// The render level (the view's, from the draw mode) and the bump mode (render option 1).
struct CRenderConfig {
  int32_t renderLevel = 0;
  int32_t bumpMode = 0;
};

class CShaderParam final : public IShaderParam {
public:
  // Every field from the draw, the frame and the configuration, then the precedence
  // rules; level 30 where it is allowed and needed, else 20 with the level-30 features
  // cleared. Render level 1 draws with the level-2 family (shadows, Z map, ambient
  // occlusion and depth of field are off there already); false for other levels.
  // `normalMapHasAlpha` says whether the draw's normal map carries height in its alpha.
  bool Build(const IDrawParam& draw, const IRenderParam& render, const CRenderConfig& config, bool level30Allowed,
             bool normalMapHasAlpha);
  // The shadow-map caster: level 20, mode 1, skinned or not.
  bool BuildShadowCaster(bool skinned);

  int32_t GetKind() const override { return level; }
  int32_t GetMode() const override { return mode; }
  bool IsShadowMapPass() const override { return mode == 1; }
  bool IsBlurPass() const override { return mode == 2; }
  bool IsDepthOfFieldPass() const override { return mode == 3; }
  bool IsSSAOPass() const override { return mode == 4; }
  bool IsBicubicPass() const override { return mode == 5; }
  bool GetShadowMode() const override { return shadow; }
  int32_t GetBumpMode() const override { return bumpMode; }
  bool GetFog() const override { return fog; }
  bool GetLightMap() const override { return lightMap; }
  bool GetZ() const override { return z; }
  bool GetLighting() const override { return lighting; }
  bool GetSoftFogEdge() const override { return softFogEdge; }
  int32_t GetTextureLapping() const override { return textureLapping; }
  bool GetTexture() const override { return texture; }
  int32_t GetDebug() const override { return debug; }
  bool GetVertexOperation() const override { return vertexOperation; }
  bool GetEnvMapping() const override { return envMapping; }
  bool GetSpecularMode() const override { return specular; }
  bool GetSkyDome() const override { return skyDome; }
  bool GetZOffset() const override { return zOffset; }
  bool GetGrayscale() const override { return grayscale; }
  bool GetEdge() const override { return edge; }
  bool GetBlurGauss() const override { return false; }
  bool GetBlurWide() const override { return false; }
  int32_t GetBlurTapCount() const override { return 0; }

  int32_t level = 0;  // 20 or 30
  int32_t mode = 0;   // 0 normal draw, 1 shadow-map caster
  bool shadow = false;
  int32_t bumpMode = 0;
  bool fog = false;
  bool lightMap = false;
  bool z = false;
  bool lighting = false;
  bool softFogEdge = false;
  int32_t textureLapping = 0;  // 1 second texture, 2 and second normal map, 3 second normal map only
  bool texture = false;
  int32_t debug = 0;
  bool vertexOperation = false;
  bool envMapping = false;
  bool specular = false;
  bool skyDome = false;
  bool zOffset = false;
  bool grayscale = false;
  bool edge = false;
};

// The texture filter a draw binds with, from the frame's filter level and what the device
// offers: anisotropic levels (2 to 4) fall back to what the maximum anisotropy allows, and
// to linear (1) without anisotropic filtering.
int32_t TextureFilterFor(int32_t level, bool anisotropic, uint32_t maxAnisotropy);

}  // namespace engine3d::renderer
