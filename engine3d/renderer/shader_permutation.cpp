/*
 * Reduces a draw's wishes and the frame's switches to a consistent shader record. Build first
 * collects the raw flags, then applies rules that only switch features off or lower them, and last
 * picks the shader level from what remains. The order matters, since later rules read what earlier
 * ones cleared. The shadow caster skips all this, and the texture filter is worked out separately
 * from the device's limits.
 */
#include "engine3d/renderer/shader_permutation.h"

namespace engine3d::renderer {

bool CShaderParam::Build(const IDrawParam& draw, const IRenderParam& render, const CRenderConfig& config,
                         bool level30Allowed, bool normalMapHasAlpha)
{
  *this = CShaderParam();
  shadow = render.IsShadowMapActive() && draw.IsShadowReceiver();
  bumpMode = draw.IsNormalMapping() ? config.bumpMode : 0;
  // Modes 2 and 3 need height in the alpha channel, so without it they drop to mode 1.
  if ((bumpMode == 2 || bumpMode == 3) && !normalMapHasAlpha) bumpMode = 1;
  fog = render.GetFogMode() > 0;
  lightMap = render.GetLightMapSwitch() > 0 && draw.GetLightMap() != nullptr;
  z = draw.IsDepthMapPass();
  lighting = render.GetLightingSwitch() > 0 && draw.IsLighting();
  softFogEdge = render.GetSoftFogEdgeSwitch() > 0 && render.GetSoftFogEdgeValue() != 0.0f && draw.IsSoftFogEdge();
  const bool second = draw.GetSecondTexture() != nullptr;
  const bool secondNormal = draw.GetSecondNormalMap() != nullptr;
  textureLapping = second ? (secondNormal ? 2 : 1) : (secondNormal ? 3 : 0);
  texture = draw.HasTexture();
  debug = render.GetDebugRenderMode();
  vertexOperation = draw.IsSkinned();
  envMapping = draw.IsEnvMapping();
  specular = render.GetSpecularSwitch() > 0 && draw.GetSpecularStrength() > 0.0f;
  skyDome = draw.IsSkyDome();
  zOffset = draw.IsZOffset();
  grayscale = draw.HasShaderValue() && draw.GetShaderValue() > 0.0f;
  edge = render.IsEdgePass() && draw.IsEdge();

  // Clearing lighting and texture here also takes fog, specular, bump, light map and texture
  // lapping away through the last two rules below.
  if (skyDome) lighting = texture = vertexOperation = envMapping = edge = false;
  if (softFogEdge) bumpMode = 0;
  if (edge) lighting = texture = false;
  // Has to come before the debug rules: with debug 0 neither of them applies to a depth pass.
  if (z) {
    lighting = texture = false;
    debug = 0;
  }
  // Mode 2 drops the texture but keeps lighting; mode 3 keeps both, and bump mapping with them.
  // Clearing edge here does not bring back the lighting and texture it removed above.
  if (debug == 2) {
    bumpMode = 0;
    fog = texture = edge = softFogEdge = envMapping = specular = false;
  } else if (debug == 3) {
    fog = lightMap = edge = softFogEdge = envMapping = specular = false;
  }
  if (!lighting) {
    fog = specular = false;
    bumpMode = 0;
  }
  if (!texture) {
    lightMap = envMapping = false;
    textureLapping = 0;
    bumpMode = 0;
  }

  if (config.renderLevel < 1 || config.renderLevel > 3) return false;
  // Bump mode 1 gives level 30 where allowed; otherwise the level is 20 and the bump mode returns
  // to 0.
  level = level30Allowed && (bumpMode > 0 || specular || softFogEdge) ? 30 : 20;
  if (level == 20) {
    bumpMode = 0;
    specular = softFogEdge = false;
  }
  return true;
}

bool CShaderParam::BuildShadowCaster(bool skinned)
{
  *this = CShaderParam();
  vertexOperation = skinned;
  level = 20;
  mode = 1;
  return true;
}

int32_t TextureFilterFor(int32_t level, bool anisotropic, uint32_t maxAnisotropy)
{
  if (level >= 2 && !anisotropic) return 1;
  // A maximum of 8 or more gives 3, 4 to 7 gives 2, and less gives 1. Level 4 on a device with a
  // maximum of 8 therefore becomes 3.
  const auto limited = [maxAnisotropy] { return maxAnisotropy > 7 ? 3 : maxAnisotropy < 4 ? 1 : 2; };
  switch (level) {
  case 4: return maxAnisotropy >= 16 ? 4 : limited();
  case 3: return limited();
  case 2: return maxAnisotropy < 4 ? 1 : 2;
  default: return level;
  }
}

}  // namespace engine3d::renderer
