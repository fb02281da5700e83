#pragma once
// The options of a 3D or screen-filter draw that select its shader, as the 3D renderer
// fills them in. Flags answer as bool, values as int32.
#include <cstdint>

class IShaderParam {
public:
  virtual int32_t GetKind() const = 0;
  // 1 shadow map, 2 blur, 3 depth of field, 4 ambient occlusion, 5 bicubic, else a
  // renderer draw.
  virtual int32_t GetMode() const = 0;
  virtual bool IsShadowMapPass() const = 0;
  virtual bool IsBlurPass() const = 0;
  virtual bool IsDepthOfFieldPass() const = 0;
  virtual bool IsSSAOPass() const = 0;
  virtual bool IsBicubicPass() const = 0;
  virtual bool GetShadowMode() const = 0;
  virtual int32_t GetBumpMode() const = 0;
  virtual bool GetFog() const = 0;
  virtual bool GetLightMap() const = 0;
  virtual bool GetZ() const = 0;
  virtual bool GetLighting() const = 0;
  virtual bool GetSoftFogEdge() const = 0;
  virtual int32_t GetTextureLapping() const = 0;
  virtual bool GetTexture() const = 0;
  virtual int32_t GetDebug() const = 0;
  virtual bool GetVertexOperation() const = 0;
  virtual bool GetEnvMapping() const = 0;
  // Asks for the specular table texture.
  virtual bool GetSpecularMode() const = 0;
  virtual bool GetSkyDome() const = 0;
  virtual bool GetZOffset() const = 0;
  virtual bool GetGrayscale() const = 0;
  virtual bool GetEdge() const = 0;
  virtual bool GetBlurGauss() const = 0;
  virtual bool GetBlurWide() const = 0;
  virtual int32_t GetBlurTapCount() const = 0;
  virtual ~IShaderParam() = default;
};
