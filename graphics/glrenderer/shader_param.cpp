/*
 * Copies, compares and presets the record that decides which shader is bound. One table of
 * accessor rows drives both SetFrom and Matches, so the two cover the same fields. Presets start
 * from a blank record, which lets two made with equal arguments compare equal.
 */
#include "graphics/glrenderer/shader_param.h"

#include <array>

namespace glrenderer {
namespace {

using Fields = CShaderParam::Fields;

// One row per field with an accessor, in field order: read ours, read theirs, copy.
struct FieldRow {
  int32_t (*own)(const Fields&);
  int32_t (*other)(const IShaderParam&);
  void (*copy)(Fields&, const IShaderParam&);
};

template <auto Member, auto Accessor>
constexpr FieldRow Row()
{
  // Flags and numbers are both read as int32_t so that one comparison serves every row; the copy
  // assigns the accessor's own type.
  return {[](const Fields& f) { return static_cast<int32_t>(f.*Member); },
          [](const IShaderParam& p) { return static_cast<int32_t>((p.*Accessor)()); },
          [](Fields& f, const IShaderParam& p) { f.*Member = (p.*Accessor)(); }};
}

// A field left out here would be neither copied nor compared, and Matches could then keep a shader
// chosen for another setting. alphaTestMode has no accessor and is handled apart.
constexpr std::array kRows = {
    Row<&Fields::kind, &IShaderParam::GetKind>(),
    Row<&Fields::mode, &IShaderParam::GetMode>(),
    Row<&Fields::shadowMode, &IShaderParam::GetShadowMode>(),
    Row<&Fields::bumpMode, &IShaderParam::GetBumpMode>(),
    Row<&Fields::fog, &IShaderParam::GetFog>(),
    Row<&Fields::lightMap, &IShaderParam::GetLightMap>(),
    Row<&Fields::z, &IShaderParam::GetZ>(),
    Row<&Fields::lighting, &IShaderParam::GetLighting>(),
    Row<&Fields::softFogEdge, &IShaderParam::GetSoftFogEdge>(),
    Row<&Fields::textureLapping, &IShaderParam::GetTextureLapping>(),
    Row<&Fields::texture, &IShaderParam::GetTexture>(),
    Row<&Fields::debug, &IShaderParam::GetDebug>(),
    Row<&Fields::vertexOperation, &IShaderParam::GetVertexOperation>(),
    Row<&Fields::envMapping, &IShaderParam::GetEnvMapping>(),
    Row<&Fields::specularMode, &IShaderParam::GetSpecularMode>(),
    Row<&Fields::skyDome, &IShaderParam::GetSkyDome>(),
    Row<&Fields::zOffset, &IShaderParam::GetZOffset>(),
    Row<&Fields::grayscale, &IShaderParam::GetGrayscale>(),
    Row<&Fields::edge, &IShaderParam::GetEdge>(),
    Row<&Fields::blurGauss, &IShaderParam::GetBlurGauss>(),
    Row<&Fields::blurWide, &IShaderParam::GetBlurWide>(),
    Row<&Fields::blurTapCount, &IShaderParam::GetBlurTapCount>(),
};

}  // namespace

void CShaderParam::SetFrom(const IShaderParam& param)
{
  // Wipes the record before the accessors are read, so param must not be this same object.
  Reset();
  for (const FieldRow& r : kRows) r.copy(m, param);
}

bool CShaderParam::Matches(const IShaderParam& param, uint8_t alphaTestMode) const
{
  for (const FieldRow& r : kRows)
    if (r.own(m) != r.other(param)) return false;
  return m.alphaTestMode == alphaTestMode;
}

void CShaderParam::SetBlurFilter(bool gauss, bool wide, int32_t tapCount)
{
  Reset();
  m.kind = 20;
  // The number IsBlurPass tests; the other presets likewise set the mode of their own pass test.
  m.mode = 2;
  m.blurGauss = gauss;
  m.blurWide = wide;
  m.blurTapCount = tapCount;
}

void CShaderParam::SetDepthOfFieldFilter()
{
  Reset();
  m.kind = 20;
  m.mode = 3;
}

void CShaderParam::SetSSAOFilter()
{
  Reset();
  m.kind = 20;
  m.mode = 4;
}

void CShaderParam::SetBicubicFilter()
{
  Reset();
  m.kind = 30;
  m.mode = 5;
}

}  // namespace glrenderer
