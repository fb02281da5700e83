/*
 * Packs shader parameters into 32-bit keys that tell shader variants apart. Mode picks the pass: 1
 * is the shadow pass, 2 to 5 are filters, and any other value is the renderer, in the vertex and
 * pixel functions alike. Pixel filter keys are found by file name in kFilters, and BlurShape goes
 * from a filter number back to its tap layout.
 */
#include "graphics/glrenderer/shader_keys_3d.h"

#include <cstdio>

namespace glrenderer {
namespace {

using namespace shaderkey;

struct FilterFile {
  const char* name;
  FilterShader number;
  int taps;  // blur filters only
  bool gauss;
  bool wide;
};

// Names are matched exactly, and MakePixelShaderKey composes the blur names at run time, so a
// renamed entry has to stay in step with its format string.
constexpr FilterFile kFilters[] = {
    {"ps_bicubic.fx", FilterShader::Bicubic, 0, false, false},
    {"ps_ssao.fx", FilterShader::SSAO, 0, false, false},
    {"ps_dof.fx", FilterShader::DepthOfField, 0, false, false},
    {"ps_shadeoff3.fx", FilterShader::Blur3, 3, false, false},
    {"ps_shadeoff3w.fx", FilterShader::Blur3Wide, 3, false, true},
    {"ps_shadeoff5.fx", FilterShader::Blur5, 5, false, false},
    {"ps_shadeoff5g.fx", FilterShader::Blur5Gauss, 5, true, false},
    {"ps_shadeoff5w.fx", FilterShader::Blur5Wide, 5, false, true},
    {"ps_shadeoff7.fx", FilterShader::Blur7, 7, false, false},
    {"ps_shadeoff9.fx", FilterShader::Blur9, 9, false, false},
    {"ps_shadeoff11.fx", FilterShader::Blur11, 11, false, false},
    {"ps_shadeoff11w.fx", FilterShader::Blur11Wide, 11, false, true},
    {"ps_shadeoff15w.fx", FilterShader::Blur15Wide, 15, false, true},
};

uint32_t Bit(bool on, uint32_t bit) { return on ? bit : 0u; }
// Keeps the low two bits so that a large value cannot spill into neighbouring flags: 5 becomes 1
// and -1 becomes 3.
uint32_t Two(int32_t value, uint32_t shift) { return (uint32_t(value) & 3u) << shift; }

}  // namespace

uint32_t FilterKeyFromName(const std::string& name)
{
  // The number is scaled by 16 before the pass and stage are added, so filter number 3 would
  // contribute 48. An unknown name gives 0.
  for (const FilterFile& f : kFilters)
    if (name == f.name) return uint32_t(f.number) * 16 + kFilterPass + kPixelStage;
  return 0;
}

bool BlurShape(uint32_t filterNumber, int* taps, bool* gauss, bool* wide)
{
  for (const FilterFile& f : kFilters) {
    // Zero taps marks a filter that is not a blur; it is refused like an unknown number, and the
    // outputs stay untouched.
    if (uint32_t(f.number) != filterNumber || f.taps == 0) continue;
    *taps = f.taps;
    *gauss = f.gauss;
    *wide = f.wide;
    return true;
  }
  return false;
}

uint32_t MakeVertexShaderKey(const IShaderParam& p)
{
  const int32_t mode = p.GetMode();
  if (mode == 1) return kShadowPass | Bit(p.GetVertexOperation(), kVertexOperation);
  // The filters share one vertex key, as they differ only in the pixel stage.
  if (mode >= 2 && mode <= 5) return kFilterPass;
  return kRendererPass | Bit(p.GetShadowMode(), kShadowMode) | Two(p.GetBumpMode(), kBumpModeShift) |
         Bit(p.GetSpecularMode(), kSpecularMode) | Bit(p.GetFog(), kFog) | Bit(p.GetZ(), kZ) |
         Bit(p.GetLighting(), kLighting) | Bit(p.GetSoftFogEdge(), kSoftFogEdge) | Bit(p.GetTexture(), kTexture) |
         Bit(p.GetVertexOperation(), kVertexOperation) | Bit(p.GetEnvMapping(), kEnvMapping) |
         Bit(p.GetSkyDome(), kSkyDome) | Bit(p.GetZOffset(), kZOffset) | Bit(p.GetEdge(), kEdge);
}

uint32_t MakePixelShaderKey(const IShaderParam& p, int alphaTestMode)
{
  switch (p.GetMode()) {
  case 1: return kShadowPass | kPixelStage | Bit(alphaTestMode != 0, kAlphaTest);
  case 2: {
    char name[64];
    // Gauss wins when both flags are set. Five wide taps give "ps_shadeoff5w.fx"; seven wide taps
    // name no table entry, so the key is 0.
    const char* variant = p.GetBlurGauss() ? "g" : p.GetBlurWide() ? "w" : "";
    std::snprintf(name, sizeof name, "ps_shadeoff%d%s.fx", int(p.GetBlurTapCount()), variant);
    return FilterKeyFromName(name);
  }
  case 3: return FilterKeyFromName("ps_dof.fx");
  case 4: return FilterKeyFromName("ps_ssao.fx");
  case 5: return FilterKeyFromName("ps_bicubic.fx");
  default:
    // Light map, texture lapping, debug, grayscale and alpha test count only in this stage; fog,
    // vertex operation, environment mapping, sky dome, z offset and edge count only in the vertex
    // key.
    return kRendererPass | kPixelStage | Bit(p.GetShadowMode(), kShadowMode) | Two(p.GetBumpMode(), kBumpModeShift) |
           Bit(p.GetSpecularMode(), kSpecularMode) | Bit(p.GetLightMap(), kLightMap) | Bit(p.GetZ(), kZ) |
           Bit(p.GetLighting(), kLighting) | Bit(p.GetSoftFogEdge(), kSoftFogEdge) |
           Two(p.GetTextureLapping(), kTextureLappingShift) | Bit(p.GetTexture(), kTexture) |
           Two(p.GetDebug(), kDebugShift) | Bit(p.GetGrayscale(), kGrayscale) | Bit(alphaTestMode != 0, kAlphaTest);
  }
}

}  // namespace glrenderer
