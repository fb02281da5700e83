#pragma once
// The engine's copy of a shader-selecting record: what is bound now, compared with each
// request so that equal requests keep their shader, and the four screen-filter presets.
#include <cstdint>

#include "contracts/graphics/shader_param.h"

namespace glrenderer {

class CShaderParam final : public IShaderParam {
public:
  struct Fields {
    int32_t kind = 0;
    int32_t mode = 0;
    bool shadowMode = false;
    int32_t bumpMode = 0;
    bool fog = false;
    bool lightMap = false;
    bool z = false;
    bool lighting = false;
    bool softFogEdge = false;
    int32_t textureLapping = 0;
    bool texture = false;
    int32_t debug = 0;
    bool vertexOperation = false;
    bool envMapping = false;
    bool specularMode = false;
    bool skyDome = false;
    bool zOffset = false;
    bool grayscale = false;
    bool edge = false;
    uint8_t alphaTestMode = 0;  // no accessor: stored beside a copied request
    bool blurGauss = false;
    bool blurWide = false;
    int32_t blurTapCount = 0;
    bool operator==(const Fields&) const = default;
  };

  int32_t GetKind() const override { return m.kind; }
  int32_t GetMode() const override { return m.mode; }
  bool IsShadowMapPass() const override { return m.mode == 1; }
  bool IsBlurPass() const override { return m.mode == 2; }
  bool IsDepthOfFieldPass() const override { return m.mode == 3; }
  bool IsSSAOPass() const override { return m.mode == 4; }
  bool IsBicubicPass() const override { return m.mode == 5; }
  bool GetShadowMode() const override { return m.shadowMode; }
  int32_t GetBumpMode() const override { return m.bumpMode; }
  bool GetFog() const override { return m.fog; }
  bool GetLightMap() const override { return m.lightMap; }
  bool GetZ() const override { return m.z; }
  bool GetLighting() const override { return m.lighting; }
  bool GetSoftFogEdge() const override { return m.softFogEdge; }
  int32_t GetTextureLapping() const override { return m.textureLapping; }
  bool GetTexture() const override { return m.texture; }
  int32_t GetDebug() const override { return m.debug; }
  bool GetVertexOperation() const override { return m.vertexOperation; }
  bool GetEnvMapping() const override { return m.envMapping; }
  bool GetSpecularMode() const override { return m.specularMode; }
  bool GetSkyDome() const override { return m.skyDome; }
  bool GetZOffset() const override { return m.zOffset; }
  bool GetGrayscale() const override { return m.grayscale; }
  bool GetEdge() const override { return m.edge; }
  bool GetBlurGauss() const override { return m.blurGauss; }
  bool GetBlurWide() const override { return m.blurWide; }
  int32_t GetBlurTapCount() const override { return m.blurTapCount; }

  void Reset() { m = Fields{}; }
  void Assign(const CShaderParam& other) { m = other.m; }
  bool Differs(const CShaderParam& other) const { return !(m == other.m); }
  // Every field from the accessors; the alpha-test mode becomes 0.
  void SetFrom(const IShaderParam& param);
  // Every field equals its accessor's answer and the stored alpha-test mode is `alphaTestMode`.
  bool Matches(const IShaderParam& param, uint8_t alphaTestMode) const;

  void SetBlurFilter(bool gauss, bool wide, int32_t tapCount);
  void SetDepthOfFieldFilter();
  void SetSSAOFilter();
  void SetBicubicFilter();

  uint8_t GetAlphaTestMode() const { return m.alphaTestMode; }
  void SetAlphaTestMode(uint8_t mode) { m.alphaTestMode = mode; }
  // Direct access for the renderer-side record and tests.
  Fields& Edit() { return m; }

private:
  Fields m;
};

}  // namespace glrenderer
